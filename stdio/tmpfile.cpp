// tmpfile, tmpnam and tempnam: temporary files and names under "/tmp", six random letters each,
// at most 100 attempts.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

constexpr int attempts = 100;
constexpr usize path_max = 4096;
constexpr usize placeholder = 6;

// Whether `name` is free: readlinkat on a one-byte buffer reports ENOENT, without following a final
// symbolic link.
bool name_is_free(const char *name) {
  char c;
  return raw_syscall(SYS_readlinkat, AT_FDCWD, name, &c, 1) == -ENOENT;
}

constinit char tmpnam_buffer[L_tmpnam] = {};

}  // namespace

extern "C" {

KEST_EXPORT FILE *tmpfile(void) {
  char name[] = "/tmp/tmpfile_XXXXXX";
  for (int i = 0; i < attempts; ++i) {
    // sizeof counts the terminator: 20 - 1 - 6 = 13, the index of the first X.
    random_name(name + sizeof name - 1 - placeholder);
    // O_EXCL makes an existing name fail, so a file already there is never opened; any failure,
    // whatever its cause, uses up one attempt.
    long fd = raw_syscall(SYS_openat, AT_FDCWD, name, O_RDWR | O_CREAT | O_EXCL | O_LARGEFILE, 0600);
    if (fd < 0) {
      finish_syscall(fd);
      continue;
    }
    // The name goes at once, but the file lives on until its last descriptor is closed.
    raw_syscall(SYS_unlinkat, AT_FDCWD, name, 0);
    FILE *f = fdopen((int)fd, "w+");
    if (!f) raw_syscall(SYS_close, fd);
    return f;
  }
  return nullptr;
}

KEST_EXPORT char *tmpnam(char *buffer) noexcept {
  char name[] = "/tmp/tmpnam_XXXXXX";
  static_assert(sizeof name <= L_tmpnam);
  for (int i = 0; i < attempts; ++i) {
    random_name(name + sizeof name - 1 - placeholder);
    if (name_is_free(name)) {
      // Without a caller's buffer the result is in static storage, which the next such call
      // overwrites.
      if (!buffer) buffer = tmpnam_buffer;
      memcpy(buffer, name, sizeof name);
      return buffer;
    }
  }
  return nullptr;
}

KEST_EXPORT char *tempnam(const char *directory, const char *prefix) noexcept {
  if (!directory) directory = "/tmp";
  if (!prefix) prefix = "temp";
  usize dl = strnlen(directory, path_max), pl = strnlen(prefix, path_max);
  // The sum covers slash, underscore, six letters and terminator: "/tmp" and "temp" give 4 + 1 + 4
  // + 1 + 6 + 1 = 17. strnlen stops at path_max, so an overlong argument is refused here too.
  if (dl + 1 + pl + 1 + placeholder + 1 >= path_max) {
    current_thread()->errno_value = ENAMETOOLONG;
    return nullptr;
  }
  char name[path_max];
  memcpy(name, directory, dl);
  name[dl] = '/';
  memcpy(name + dl + 1, prefix, pl);
  name[dl + 1 + pl] = '_';
  char *x = name + dl + 1 + pl + 1;
  x[placeholder] = 0;
  for (int i = 0; i < attempts; ++i) {
    random_name(x);
    // The caller frees the copy; null here can also mean that strdup had no memory.
    if (name_is_free(name)) return strdup(name);
  }
  return nullptr;
}

}
