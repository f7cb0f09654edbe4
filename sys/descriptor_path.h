// The path that names an open descriptor: "/proc/self/fd/" and the number in decimal.
#pragma once

namespace kest {

// Big enough for the prefix, any int in decimal and the NUL.
inline constexpr int descriptor_path_size = 15 + 3 * sizeof(int);

// Writes the path of `fd` into `buf` (descriptor_path_size bytes) and returns buf.
char *descriptor_path(char *buf, int fd);

}  // namespace kest
