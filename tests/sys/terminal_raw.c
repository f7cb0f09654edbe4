// test: vm
/* A terminal in raw mode over a pseudo-terminal: the attributes survive a round trip, canonical
 * mode waits for a line and translates, raw mode passes every byte at once and echoes nothing;
 * window size, queue flushing and flow control reach the line. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "ktest.h"

/* Reads what arrives: waits up to a second for the first byte (50 ms when nothing is expected),
 * then takes whatever follows without a pause. */
static long read_wait(int fd, char *buf, long cap, int first_ms) {
  long n = 0, r;
  struct epoll_event ev = {EPOLLIN, {0}}, out;
  int ep = epoll_create1(EPOLL_CLOEXEC);
  epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
  while (n < cap && epoll_wait(ep, &out, 1, n ? 20 : first_ms) == 1) {
    r = read(fd, buf + n, cap - n);
    if (r <= 0) break;
    n += r;
  }
  close(ep);
  return n;
}

static long read_some(int fd, char *buf, long cap) { return read_wait(fd, buf, cap, 1000); }
static long read_none(int fd, char *buf, long cap) { return read_wait(fd, buf, cap, 50); }

int main(void) {
  int master, slave, unlock = 0, number = -1;
  char name[32], buf[64];
  struct termios t, raw, back;
  struct winsize ws = {24, 80, 0, 0}, got;
  long n;

  master = open("/dev/ptmx", O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master < 0) {
    kt_write(1, "no /dev/ptmx: skipped\n");
    return 0;
  }
  KT_CHECK_EQ(ioctl(master, TIOCSPTLCK, &unlock), 0);
  KT_CHECK_EQ(ioctl(master, TIOCGPTN, &number), 0);
  snprintf(name, sizeof name, "/dev/pts/%d", number);
  slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  KT_CHECK(slave >= 0);
  KT_CHECK_EQ(isatty(slave), 1);
  KT_CHECK_EQ(isatty(master), 1);

  /* attributes: a round trip keeps every field the kernel knows */
  KT_CHECK_EQ(tcgetattr(slave, &t), 0);
  KT_CHECK(t.c_lflag & ICANON);
  KT_CHECK(t.c_lflag & ECHO);
  t.c_lflag &= ~(tcflag_t)ECHO;
  t.c_iflag |= ICRNL;
  KT_CHECK_EQ(cfsetspeed(&t, B38400), 0);
  KT_CHECK_EQ(tcsetattr(slave, TCSANOW, &t), 0);
  memset(&back, 0, sizeof back);
  KT_CHECK_EQ(tcgetattr(slave, &back), 0);
  KT_CHECK_EQ(back.c_iflag, t.c_iflag);
  KT_CHECK_EQ(back.c_oflag, t.c_oflag);
  KT_CHECK_EQ(back.c_cflag, t.c_cflag);
  KT_CHECK_EQ(back.c_lflag, t.c_lflag);
  KT_CHECK_EQ(memcmp(back.c_cc, t.c_cc, 17), 0);
  KT_CHECK_EQ(cfgetospeed(&back), B38400);

  /* canonical: nothing until the end of the line, carriage return becomes newline */
  KT_CHECK_EQ(write(master, "ab", 2), 2);
  KT_CHECK_EQ(read_none(slave, buf, sizeof buf), 0);
  KT_CHECK_EQ(write(master, "c\r", 2), 2);
  n = read_some(slave, buf, sizeof buf);
  KT_CHECK_EQ(n, 4);
  KT_CHECK_EQ(memcmp(buf, "abc\n", 4), 0);
  KT_CHECK_EQ(read_none(master, buf, sizeof buf), 0); /* echo is off */

  /* raw: every byte at once, unchanged, control characters included, no echo */
  raw = t;
  raw.c_lflag |= ECHO;
  cfmakeraw(&raw);
  KT_CHECK_EQ(raw.c_cflag & CSIZE, CS8);
  KT_CHECK_EQ(raw.c_cc[VMIN], 1);
  KT_CHECK_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0);
  KT_CHECK_EQ(raw.c_oflag & OPOST, 0);
  KT_CHECK_EQ(tcsetattr(slave, TCSAFLUSH, &raw), 0);
  KT_CHECK_EQ(tcgetattr(slave, &back), 0);
  KT_CHECK_EQ(back.c_lflag & (ECHO | ICANON | ISIG), 0);
  KT_CHECK_EQ(write(master, "x\r\003\177y", 5), 5);
  n = read_some(slave, buf, sizeof buf);
  KT_CHECK_EQ(n, 5);
  KT_CHECK_EQ(memcmp(buf, "x\r\003\177y", 5), 0);
  KT_CHECK_EQ(read_none(master, buf, sizeof buf), 0);
  /* output is not processed: a newline stays a newline */
  KT_CHECK_EQ(write(slave, "o\n", 2), 2);
  n = read_some(master, buf, sizeof buf);
  KT_CHECK_EQ(n, 2);
  KT_CHECK_EQ(memcmp(buf, "o\n", 2), 0);

  /* drain, flush, flow control, break */
  KT_CHECK_EQ(write(slave, "zz", 2), 2);
  KT_CHECK_EQ(tcdrain(slave), 0);
  KT_CHECK_EQ(write(master, "qq", 2), 2);
  KT_CHECK_EQ(tcflush(slave, TCIFLUSH), 0);
  KT_CHECK_EQ(read_none(slave, buf, sizeof buf), 0);
  KT_CHECK_EQ(tcflush(slave, 7), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(tcflow(slave, TCOOFF), 0);
  KT_CHECK_EQ(tcflow(slave, TCOON), 0);
  KT_CHECK_EQ(tcsendbreak(slave, 0), 0);

  /* window size both ways */
  KT_CHECK_EQ(tcsetwinsize(slave, &ws), 0);
  memset(&got, 0, sizeof got);
  KT_CHECK_EQ(tcgetwinsize(master, &got), 0);
  KT_CHECK_EQ(got.ws_row, 24);
  KT_CHECK_EQ(got.ws_col, 80);

  /* not our controlling terminal */
  KT_CHECK_EQ(tcgetsid(slave), -1);
  KT_CHECK_EQ(errno, ENOTTY);

  KT_CHECK_EQ(tcsetattr(slave, TCSANOW, &t), 0);
  close(slave);
  close(master);
  return kt_finish();
}
