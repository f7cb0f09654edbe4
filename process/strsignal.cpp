// strsignal, psignal and psiginfo.
#include <errno.h>
#include <signal.h>

#include "process/signal_names.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Messages are not translated while no message catalogue can be loaded.
KEST_EXPORT char *strsignal(int n) noexcept { return const_cast<char *>(signal_description(n)); }

// One line "msg: description\n" (or only the description) on standard error, written at once;
// errno is left as it was when the write succeeds.
KEST_EXPORT void psignal(int sig, const char *msg) {
  struct {
    const void *base;
    usize len;
  } iov[4];
  const char *description = strsignal(sig);
  int n = 0;
  if (msg) {
    iov[n++] = {msg, signal_names_detail::length(msg)};
    iov[n++] = {": ", 2};
  }
  iov[n++] = {description, signal_names_detail::length(description)};
  iov[n++] = {"\n", 1};
  int saved = errno;
  if (!is_error_result(raw_syscall(SYS_writev, 2, iov, n))) errno = saved;
}

KEST_EXPORT void psiginfo(const siginfo_t *info, const char *msg) { psignal(info->si_signo, msg); }

}
