// mkstemp, mkostemp, mkstemps, mkostemps, mkdtemp and mktemp: six random letters in place of the
// template's "XXXXXX", at most 100 attempts; a failure puts the placeholder back (mktemp: empties
// the template).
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
constexpr char placeholder[] = "XXXXXX";
constexpr usize placeholder_length = 6;

// The placeholder just before `suffix` bytes at the end, or null (EINVAL).
char *find_placeholder(char *t, int suffix) {
  usize l = strlen(t);
  if (suffix < 0 || l < placeholder_length || (usize)suffix > l - placeholder_length ||
      memcmp(t + l - suffix - placeholder_length, placeholder, placeholder_length)) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  return t + l - suffix - placeholder_length;
}

struct kernel_stat_buffer {
  u64 words[16];
};

}  // namespace

extern "C" {

KEST_EXPORT int mkostemps(char *t, int suffix, int flags) {
  char *x = find_placeholder(t, suffix);
  if (!x) return -1;
  flags = (flags & ~(O_ACCMODE | O_PATH)) | O_RDWR | O_CREAT | O_EXCL;
  long r = -EEXIST;
  for (int i = 0; i < attempts && r == -EEXIST; ++i) {
    random_name(x);
    r = raw_syscall(SYS_openat, AT_FDCWD, t, flags | O_LARGEFILE, 0600);
    if (r >= 0) return (int)r;
  }
  memcpy(x, placeholder, placeholder_length);
  return (int)finish_syscall(r);
}

KEST_EXPORT int mkstemp(char *t) { return mkostemps(t, 0, 0); }
KEST_EXPORT int mkostemp(char *t, int flags) { return mkostemps(t, 0, flags); }
KEST_EXPORT int mkstemps(char *t, int suffix) { return mkostemps(t, suffix, 0); }

KEST_EXPORT char *mkdtemp(char *t) noexcept {
  char *x = find_placeholder(t, 0);
  if (!x) return nullptr;
  long r = -EEXIST;
  for (int i = 0; i < attempts && r == -EEXIST; ++i) {
    random_name(x);
    r = raw_syscall(SYS_mkdirat, AT_FDCWD, t, 0700);
    if (r == 0) return t;
  }
  memcpy(x, placeholder, placeholder_length);
  finish_syscall(r);
  return nullptr;
}

// Only names a free file; another process may take the name before the caller uses it.
KEST_EXPORT char *mktemp(char *t) noexcept {
  char *x = find_placeholder(t, 0);
  if (!x) {
    *t = 0;
    return t;
  }
  for (int i = 0; i < attempts; ++i) {
    random_name(x);
    kernel_stat_buffer st;
    long r = raw_syscall(SYS_newfstatat, AT_FDCWD, t, &st, 0);
    if (r == -ENOENT) return t;
    if (r < 0) {
      finish_syscall(r);
      *t = 0;
      return t;
    }
  }
  *t = 0;
  current_thread()->errno_value = EEXIST;
  return t;
}

}
