// Read-only mapping of a whole file, for the zone loader and the catalogue readers. The mapping is
// shared and never written; callers that keep it for the life of the process simply never unmap it.
#pragma once

#include "support/types.h"

namespace kest {

// Maps the file at `path` read-only. Returns the mapping and stores its length in *size, or returns
// null (nothing mapped, no descriptor left open) when the file cannot be opened, is not a regular
// file, is empty, or cannot be mapped.
const unsigned char *map_whole_file(const char *path, usize *size);

}  // namespace kest
