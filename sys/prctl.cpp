// prctl, ptrace and personality.
#include <stdarg.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/types.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Every option takes up to four further words.
KEST_EXPORT int prctl(int option, ...) {
  va_list ap;
  va_start(ap, option);
  unsigned long a[4];
  for (unsigned long &x : a) x = va_arg(ap, unsigned long);
  va_end(ap);
  return (int)finish_syscall(raw_syscall(SYS_prctl, option, a[0], a[1], a[2], a[3]));
}

// The peek requests make the kernel store the word it read at the data address: it is passed a
// local word and the word becomes the result (errno tells a word of -1 from a failure).
KEST_EXPORT long ptrace(int request, ...) {
  va_list ap;
  va_start(ap, request);
  pid_t pid = va_arg(ap, pid_t);
  void *addr = va_arg(ap, void *);
  void *data = va_arg(ap, void *);
  va_end(ap);
  long word;
  bool peek = request == PTRACE_PEEKTEXT || request == PTRACE_PEEKDATA || request == PTRACE_PEEKUSER;
  if (peek) data = &word;
  long r = raw_syscall(SYS_ptrace, request, pid, addr, data);
  if (peek && r >= 0) return word;
  return finish_syscall(r);
}

KEST_EXPORT int personality(unsigned long persona) {
  return (int)finish_syscall(raw_syscall(SYS_personality, persona));
}

}
