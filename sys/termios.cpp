// The terminal interface: attributes, speeds, line control, the foreground process group and
// the window size. tcdrain is a cancellation point.
#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// The kernel fills the leading part of the record; the speed fields mirror the baud bits.
KEST_EXPORT int tcgetattr(int fd, struct termios *t) {
  long r = raw_syscall(SYS_ioctl, fd, TCGETS, t);
  if (r < 0) return (int)finish_syscall(r);
  t->__c_ispeed = t->__c_ospeed = t->c_cflag & CBAUD;
  return 0;
}

KEST_EXPORT int tcsetattr(int fd, int action, const struct termios *t) {
  if (action < TCSANOW || action > TCSAFLUSH) return (int)finish_syscall(-EINVAL);
  return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TCSETS + action, t));
}

KEST_EXPORT speed_t cfgetospeed(const struct termios *t) { return t->c_cflag & CBAUD; }

// The input speed is always the output speed.
KEST_EXPORT speed_t cfgetispeed(const struct termios *t) { return cfgetospeed(t); }

KEST_EXPORT int cfsetospeed(struct termios *t, speed_t speed) {
  if (speed & ~(speed_t)CBAUD) return (int)finish_syscall(-EINVAL);
  t->c_cflag = (t->c_cflag & ~(tcflag_t)CBAUD) | speed;
  t->__c_ispeed = t->__c_ospeed = speed;
  return 0;
}

// Zero asks for the input speed to follow the output speed, which it always does.
KEST_EXPORT int cfsetispeed(struct termios *t, speed_t speed) { return speed ? cfsetospeed(t, speed) : 0; }

KEST_EXPORT int cfsetspeed(struct termios *t, speed_t speed) { return cfsetospeed(t, speed); }

// Input byte by byte as it arrives, eight bits without parity, no echo, no signals, no output
// processing.
KEST_EXPORT void cfmakeraw(struct termios *t) {
  t->c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t->c_oflag &= ~(tcflag_t)OPOST;
  t->c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t->c_cflag &= ~(tcflag_t)(CSIZE | PARENB);
  t->c_cflag |= CS8;
  t->c_cc[VMIN] = 1;
  t->c_cc[VTIME] = 0;
}

// A zero duration sends the standard break of a quarter to half a second; other durations are
// not distinguished.
KEST_EXPORT int tcsendbreak(int fd, int) { return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TCSBRK, 0)); }

KEST_EXPORT int tcdrain(int fd) { return (int)finish_syscall(cancellable(SYS_ioctl, fd, TCSBRK, 1)); }

KEST_EXPORT int tcflush(int fd, int queue) { return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TCFLSH, queue)); }

KEST_EXPORT int tcflow(int fd, int action) { return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TCXONC, action)); }

KEST_EXPORT pid_t tcgetsid(int fd) {
  int sid;
  long r = raw_syscall(SYS_ioctl, fd, TIOCGSID, &sid);
  return r < 0 ? (pid_t)finish_syscall(r) : sid;
}

KEST_EXPORT pid_t tcgetpgrp(int fd) {
  int pgrp;
  long r = raw_syscall(SYS_ioctl, fd, TIOCGPGRP, &pgrp);
  return r < 0 ? (pid_t)finish_syscall(r) : pgrp;
}

KEST_EXPORT int tcsetpgrp(int fd, pid_t pgrp) {
  int id = pgrp;
  return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TIOCSPGRP, &id));
}

KEST_EXPORT int tcgetwinsize(int fd, struct winsize *ws) {
  return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TIOCGWINSZ, ws));
}

KEST_EXPORT int tcsetwinsize(int fd, const struct winsize *ws) {
  return (int)finish_syscall(raw_syscall(SYS_ioctl, fd, TIOCSWINSZ, ws));
}

}
