// strsignal, psignal and psiginfo.
#include <errno.h>
#include <signal.h>
#include <stdio.h>

#include "locale/locale_object.h"
#include "process/signal_names.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Translated through the current locale's LC_MESSAGES catalogue, when it has one.
KEST_EXPORT char *strsignal(int n) noexcept {
  return const_cast<char *>(translate_current_message(signal_description(n)));
}

// One line "msg: description\n" (or only the description) on standard error, written under the
// stream's lock; errno is left as it was when the write succeeds.
KEST_EXPORT void psignal(int sig, const char *msg) {
  flockfile(stderr);
  int saved = errno;
  if (fprintf(stderr, "%s%s%s\n", msg ? msg : "", msg ? ": " : "", strsignal(sig)) >= 0) errno = saved;
  funlockfile(stderr);
}

KEST_EXPORT void psiginfo(const siginfo_t *info, const char *msg) { psignal(info->si_signo, msg); }

}
