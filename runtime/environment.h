// Changes to the process environment: the strings and the array the library owns.
#pragma once

#include "support/types.h"

extern "C" char **__environ;

namespace kest {

// Puts `string` (name=value, the name being its first `name_length` bytes) into the environment,
// replacing an entry of the same name or appending one. `tracked` is the string again when the
// library allocated it (so it is freed once replaced or removed), null for a program's string.
// Returns 0, or -1 when the array could not grow (a tracked string is freed then).
int insert_env_string(char *string, usize name_length, char *tracked);

// Records that `old` left the environment and `replacement` (either may be null) entered it: frees
// `old` if the library allocated it, and remembers `replacement` as the library's.
void track_owned_string(char *old, char *replacement);

}  // namespace kest
