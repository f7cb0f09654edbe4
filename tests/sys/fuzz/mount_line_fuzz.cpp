// libFuzzer target: the mount-table line parser on arbitrary lines. Every field of a parsed record
// lies inside the line and ends there; nothing is read or written outside it.
#include <mntent.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sys/mount_line.h"

namespace {

bool inside(const char *s, const char *line, size_t n) { return s >= line && s < line + n && memchr(s, 0, line + n - s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char *line = static_cast<char *>(malloc(size + 1));
  memcpy(line, data, size);
  line[size] = 0;
  size_t n = size + 1;
  struct mntent m;
  if (kest::parse_mount_line(line, &m)) {
    if (!inside(m.mnt_fsname, line, n) || !inside(m.mnt_dir, line, n) || !inside(m.mnt_type, line, n) ||
        !inside(m.mnt_opts, line, n))
      abort();
  }
  free(line);
  return 0;
}
