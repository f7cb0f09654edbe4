// Pseudo-terminals: posix_openpt, grantpt, unlockpt, ptsname, ptsname_r, openpty, login_tty.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

// "/dev/pts/<n>" into buf; false when it does not fit.
bool format_pts_name(unsigned n, char *buf, size_t len) {
  // snprintf returns the full length without the terminator, so equality already means truncation:
  // "/dev/pts/7" has 10 characters and needs a len of 11.
  return (size_t)snprintf(buf, len, "/dev/pts/%u", n) < len;
}

}  // namespace

extern "C" {

KEST_EXPORT int posix_openpt(int flags) {
  long r = raw_syscall(SYS_openat, AT_FDCWD, "/dev/ptmx", flags);
  // Running out of pseudo-terminals is reported to callers as EAGAIN.
  if (r == -ENOSPC) r = -EAGAIN;
  return (int)finish_syscall(r);
}

KEST_EXPORT int grantpt(int) { return 0; }

KEST_EXPORT int unlockpt(int fd) {
  // Zero releases the lock; the slave cannot be opened before that.
  int unlock = 0;
  return ioctl(fd, TIOCSPTLCK, &unlock);
}

KEST_EXPORT int ptsname_r(int fd, char *buf, size_t len) {
  unsigned n;
  long r = raw_syscall(SYS_ioctl, fd, TIOCGPTN, &n);
  // The error number is the result itself here; ptsname moves it into errno.
  if (r < 0) return (int)-r;
  if (!format_pts_name(n, buf, len)) return ERANGE;
  return 0;
}

KEST_EXPORT char *ptsname(int fd) {
  // Shared by all callers, so the next call overwrites the name. The longest,
  // "/dev/pts/4294967295", takes 19 characters and the terminator.
  static char buffer[20];
  int e = ptsname_r(fd, buffer, sizeof buffer);
  if (e) {
    errno = e;
    return nullptr;
  }
  return buffer;
}

KEST_EXPORT int openpty(int *master, int *slave, char *name, const struct termios *attributes,
                        const struct winsize *size) {
  int m = open("/dev/ptmx", O_RDWR | O_NOCTTY);
  if (m < 0) return -1;
  int state;
  // The later open and close are cancellation points; a thread cancelled there would leak the
  // master.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  char local[20];
  char *path = name ? name : local;
  int s = -1, unlock = 0;
  unsigned n;
  if (ioctl(m, TIOCSPTLCK, &unlock) == 0 && ioctl(m, TIOCGPTN, &n) == 0) {
    // Callers of the traditional interface pass a buffer of unstated size; 20 bytes hold any name.
    format_pts_name(n, path, 20);
    s = open(path, O_RDWR | O_NOCTTY);
  }
  if (s >= 0 && ((attributes && tcsetattr(s, TCSANOW, attributes) < 0) ||
                 (size && ioctl(s, TIOCSWINSZ, size) < 0))) {
    close(s);
    s = -1;
  }
  if (s < 0) {
    // close may change errno, and the caller needs the first failure.
    int e = errno;
    close(m);
    errno = e;
    pthread_setcancelstate(state, nullptr);
    return -1;
  }
  *master = m;
  *slave = s;
  pthread_setcancelstate(state, nullptr);
  return 0;
}

KEST_EXPORT int login_tty(int fd) {
  // Only a session leader can take a controlling terminal, so this comes before TIOCSCTTY.
  setsid();
  if (ioctl(fd, TIOCSCTTY, 0) < 0) return -1;
  dup2(fd, 0);
  dup2(fd, 1);
  dup2(fd, 2);
  // A descriptor of 0, 1 or 2 is now a standard stream and must stay open.
  if (fd > 2) close(fd);
  return 0;
}

}
