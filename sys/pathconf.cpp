// pathconf, fpathconf and confstr: fixed answers, whatever the file.
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

namespace kest {
namespace {

constexpr long pathconf_answers[] = {
    8,     // _PC_LINK_MAX
    255,   // _PC_MAX_CANON
    255,   // _PC_MAX_INPUT
    255,   // _PC_NAME_MAX
    4096,  // _PC_PATH_MAX
    4096,  // _PC_PIPE_BUF
    1,     // _PC_CHOWN_RESTRICTED
    1,     // _PC_NO_TRUNC
    0,     // _PC_VDISABLE
    1,     // _PC_SYNC_IO
    -1,    // _PC_ASYNC_IO
    -1,    // _PC_PRIO_IO
    -1,    // _PC_SOCK_MAXBUF
    64,    // _PC_FILESIZEBITS
    4096,  // _PC_REC_INCR_XFER_SIZE
    4096,  // _PC_REC_MAX_XFER_SIZE
    4096,  // _PC_REC_MIN_XFER_SIZE
    4096,  // _PC_REC_XFER_ALIGN
    4096,  // _PC_ALLOC_SIZE_MIN
    -1,    // _PC_SYMLINK_MAX
    1,     // _PC_2_SYMLINKS
};
static_assert(sizeof pathconf_answers / sizeof pathconf_answers[0] == _PC_2_SYMLINKS + 1);

long pathconf_answer(int name) {
  if ((unsigned)name > (unsigned)_PC_2_SYMLINKS) return finish_syscall(-EINVAL);
  return pathconf_answers[name];
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT long fpathconf(int, int name) { return pathconf_answer(name); }

KEST_EXPORT long pathconf(const char *, int name) { return pathconf_answer(name); }

// The compilation-environment strings are all empty: one environment, the default one.
KEST_EXPORT size_t confstr(int name, char *buf, size_t length) {
  const char *s;
  if (name == _CS_PATH)
    s = "/bin:/usr/bin";
  else if (name == 1 || name == 5 || (name >= _CS_POSIX_V6_ILP32_OFF32_CFLAGS && name <= 1151))
    s = "";
  else {
    finish_syscall(-EINVAL);
    return 0;
  }
  return (size_t)snprintf(buf, length, "%s", s) + 1;
}

}
