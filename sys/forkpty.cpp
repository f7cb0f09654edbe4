// forkpty: a child process whose controlling terminal is the slave of a new pseudo-terminal.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include "support/export.h"

// Opens a pseudo-terminal pair and forks a child that logs in on the slave side. Signals and
// cancellation are held off around the fork until each process restores them. The parent waits on
// a pipe, so a failed login_tty in the child becomes an ordinary error return with the child
// already reaped.
extern "C" KEST_EXPORT pid_t forkpty(int *amaster, char *name, const struct termios *attributes,
                                     const struct winsize *size) {
  int master, slave;
  if (openpty(&master, &slave, name, attributes, size) < 0) return -1;

  sigset_t all, saved;
  int cancel_state;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);

  // The child reports a failed login_tty through the pipe; a successful exec or return closes it.
  int report[2] = {-1, -1};
  pid_t pid = -1;
  if (pipe2(report, O_CLOEXEC) == 0) {
    pid = fork();
    if (pid == 0) {
      close(master);
      close(report[0]);
      if (login_tty(slave) < 0) {
        int e = errno;
        write(report[1], &e, sizeof e);
        _exit(127);
      }
      close(report[1]);
      pthread_setcancelstate(cancel_state, nullptr);
      pthread_sigmask(SIG_SETMASK, &saved, nullptr);
      return 0;
    }
    // The parent must drop its own write end, or the read below would never see end of file.
    close(report[1]);
  }
  // Keeps the error of pipe2 or fork, which the calls below may overwrite.
  int e = errno;
  close(slave);
  if (pid > 0) {
    int child_errno;
    ssize_t n;
    do n = read(report[0], &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    // A full int is the child's errno; end of file means that login_tty succeeded.
    if (n == (ssize_t)sizeof child_errno) {
      waitpid(pid, nullptr, 0);
      pid = -1;
      e = child_errno;
    }
  }
  if (report[0] >= 0) close(report[0]);
  if (pid < 0) close(master);
  else *amaster = master;
  pthread_setcancelstate(cancel_state, nullptr);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (pid < 0) errno = e;
  return pid;
}
