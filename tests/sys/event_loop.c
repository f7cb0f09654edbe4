// test: vm
/* One epoll loop over an eventfd, a periodic timerfd and a signalfd: each source is reported
 * with its own data, the counters read back what was written, the timer's expirations add up,
 * and a signal blocked for the process is read as a record rather than delivered. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "ktest.h"

enum { source_event = 1, source_timer = 2, source_signal = 3 };

static void add(int ep, int fd, unsigned long tag) {
  struct epoll_event ev;
  memset(&ev, 0, sizeof ev);
  ev.events = EPOLLIN;
  ev.data.u64 = tag;
  KT_CHECK_EQ(epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev), 0);
}

int main(void) {
  int ep, efd, tfd, sfd, i, got_event = 0, got_signal = 0, rounds = 0;
  unsigned long ticks = 0;
  eventfd_t value;
  sigset_t mask;
  struct itimerspec its, cur;
  struct epoll_event events[4];

  KT_CHECK_EQ(sizeof(struct epoll_event), 16);
  KT_CHECK_EQ(sizeof(struct signalfd_siginfo), 128);
  KT_CHECK_EQ(epoll_create(0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  ep = epoll_create1(EPOLL_CLOEXEC);
  KT_CHECK(ep >= 0);

  /* eventfd: counters add up; the semaphore form counts down by one */
  efd = eventfd(3, EFD_NONBLOCK | EFD_CLOEXEC);
  KT_CHECK(efd >= 0);
  KT_CHECK_EQ(eventfd_write(efd, 4), 0);
  KT_CHECK_EQ(eventfd_read(efd, &value), 0);
  KT_CHECK_EQ(value, 7);
  KT_CHECK_EQ(eventfd_read(efd, &value), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  {
    int sem = eventfd(2, EFD_SEMAPHORE | EFD_NONBLOCK);
    KT_CHECK_EQ(eventfd_read(sem, &value), 0);
    KT_CHECK_EQ(value, 1);
    KT_CHECK_EQ(eventfd_read(sem, &value), 0);
    KT_CHECK_EQ(eventfd_read(sem, &value), -1);
    close(sem);
  }

  /* timerfd: every 10 ms after 10 ms */
  tfd = timerfd_create(1 /* CLOCK_MONOTONIC */, TFD_NONBLOCK | TFD_CLOEXEC);
  KT_CHECK(tfd >= 0);
  memset(&its, 0, sizeof its);
  its.it_value.tv_nsec = 10000000;
  its.it_interval.tv_nsec = 10000000;
  KT_CHECK_EQ(timerfd_settime(tfd, 0, &its, NULL), 0);
  KT_CHECK_EQ(timerfd_gettime(tfd, &cur), 0);
  KT_CHECK_EQ(cur.it_interval.tv_nsec, 10000000);
  KT_CHECK(cur.it_value.tv_sec == 0 && cur.it_value.tv_nsec <= 10000000);
  its.it_value.tv_nsec = 1000000000; /* out of range */
  KT_CHECK_EQ(timerfd_settime(tfd, 0, &its, NULL), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* signalfd: SIGUSR1 blocked and read through the descriptor */
  sigemptyset(&mask);
  sigaddset(&mask, SIGUSR1);
  KT_CHECK_EQ(sigprocmask(SIG_BLOCK, &mask, NULL), 0);
  sfd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  KT_CHECK(sfd >= 0);

  add(ep, efd, source_event);
  add(ep, tfd, source_timer);
  add(ep, sfd, source_signal);
  memset(&events[0], 0, sizeof events[0]);
  events[0].events = EPOLLIN;
  KT_CHECK_EQ(epoll_ctl(ep, EPOLL_CTL_ADD, efd, &events[0]), -1);
  KT_CHECK_EQ(errno, EEXIST);

  KT_CHECK_EQ(eventfd_write(efd, 42), 0);
  KT_CHECK_EQ(kill(getpid(), SIGUSR1), 0);

  while ((!got_event || !got_signal || ticks < 5) && rounds++ < 500) {
    int n = epoll_wait(ep, events, 4, 2000);
    KT_CHECK(n > 0);
    if (n <= 0) break;
    for (i = 0; i < n; i++) {
      KT_CHECK(events[i].events & EPOLLIN);
      if (events[i].data.u64 == source_event) {
        KT_CHECK_EQ(eventfd_read(efd, &value), 0);
        KT_CHECK_EQ(value, 42);
        got_event++;
      } else if (events[i].data.u64 == source_timer) {
        unsigned long expirations = 0;
        KT_CHECK_EQ(read(tfd, &expirations, sizeof expirations), 8);
        KT_CHECK(expirations >= 1);
        ticks += expirations;
      } else if (events[i].data.u64 == source_signal) {
        struct signalfd_siginfo si;
        KT_CHECK_EQ(read(sfd, &si, sizeof si), (long)sizeof si);
        KT_CHECK_EQ(si.ssi_signo, SIGUSR1);
        KT_CHECK_EQ(si.ssi_pid, (unsigned)getpid());
        KT_CHECK_EQ(si.ssi_uid, (unsigned)getuid());
        got_signal++;
      } else {
        KT_CHECK(0);
      }
    }
  }
  KT_CHECK_EQ(got_event, 1);
  KT_CHECK_EQ(got_signal, 1);
  KT_CHECK(ticks >= 5);

  /* removing a source, then a timeout with nothing pending */
  memset(&its, 0, sizeof its);
  KT_CHECK_EQ(timerfd_settime(tfd, 0, &its, NULL), 0);
  KT_CHECK_EQ(epoll_ctl(ep, EPOLL_CTL_DEL, tfd, NULL), 0);
  KT_CHECK_EQ(epoll_wait(ep, events, 4, 0), 0);
  KT_CHECK_EQ(epoll_pwait(ep, events, 4, 10, &mask), 0);
  KT_CHECK_EQ(epoll_wait(-1, events, 4, 0), -1);
  KT_CHECK_EQ(errno, EBADF);
  close(sfd);
  close(tfd);
  close(efd);
  close(ep);
  return kt_finish();
}
