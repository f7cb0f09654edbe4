// system: "/bin/sh -c command" through posix_spawn, with SIGINT and SIGQUIT ignored and SIGCHLD
// blocked in the caller while the command runs.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "process/process.h"
#include "process/signal_kernel.h"
#include "runtime/cancellable_syscall.h"
#include "support/export.h"

// Runs a shell command and returns its wait status. The caller's SIGINT and SIGQUIT actions and
// its mask are saved in one saved_state, changed for the length of the command, and put back by
// restore on the normal path, on a failed spawn and on cancellation during the wait.
extern "C" char **__environ;

using namespace kest;

namespace {

struct saved_state {
  struct sigaction old_int, old_quit;
  sigset_t old_mask;
  pid_t child;
};

void restore(saved_state *s) {
  install_signal_action(SIGINT, &s->old_int, nullptr);
  install_signal_action(SIGQUIT, &s->old_quit, nullptr);
  pthread_sigmask(SIG_SETMASK, &s->old_mask, nullptr);
}

// Cancelled while waiting: the command goes too, and the caller's signal state comes back.
void cancelled(void *argument) {
  auto *s = static_cast<saved_state *>(argument);
  // The child must be killed before the wait, which would otherwise last as long as the command;
  // waiting then reaps it so that no zombie stays behind.
  raw_syscall(SYS_kill, s->child, SIGKILL);
  int status;
  while (raw_syscall(SYS_wait4, s->child, &status, 0, nullptr) == -EINTR) {}
  restore(s);
}

}  // namespace

extern "C" KEST_EXPORT int system(const char *command) {
  // Acts on a pending cancellation before any signal state has changed, when there is nothing to
  // undo.
  pthread_testcancel();
  if (!command) return 1;

  saved_state s;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  install_signal_action(SIGINT, &ignore, &s.old_int);
  install_signal_action(SIGQUIT, &ignore, &s.old_quit);
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &chld, &s.old_mask);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so the child gets the default action back unless the
  // caller itself was ignoring the signal.
  if (s.old_int.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (s.old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without this the shell would inherit the mask with SIGCHLD blocked.
  posix_spawnattr_setsigmask(&attr, &s.old_mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const char *argv[] = {"sh", "-c", command, nullptr};
  int error = posix_spawn(&s.child, shell_path, nullptr, &attr, const_cast<char *const *>(argv), __environ);
  int status = -1;
  if (!error) {
    struct __kest_cleanup record;
    _pthread_cleanup_push(&record, cancelled, &s);
    long r;
    do r = cancellable(SYS_wait4, s.child, &status, 0, nullptr);
    while (r == -EINTR);
    // The 0 removes the handler without running it; restore below does the cleanup instead.
    _pthread_cleanup_pop(&record, 0);
  }

  restore(&s);
  if (error) {
    errno = error;
    return -1;
  }
  return status;
}
