// test: vm
/* The wrappers that are cancellation points end a thread blocked in them: msgrcv on an empty
 * queue, epoll_wait with nothing ready, getrandom is entered through the same path (a pending
 * request ends the thread before the call), and a masked request makes msgsnd fail with
 * ECANCELED once. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/random.h>
#include <unistd.h>

#include "ktest.h"

static volatile int about_to_block, returned;
static int queue, ep;

static void *in_msgrcv(void *arg) {
  struct { long type; char text[8]; } m;
  (void)arg;
  about_to_block = 1;
  msgrcv(queue, &m, sizeof m.text, 0, 0);
  returned = 1;
  return 0;
}

static void *in_epoll_wait(void *arg) {
  struct epoll_event ev;
  (void)arg;
  about_to_block = 1;
  epoll_wait(ep, &ev, 1, -1);
  returned = 1;
  return 0;
}

static void *in_getrandom(void *arg) {
  char b[4];
  (void)arg;
  pthread_cancel(pthread_self());
  getrandom(b, sizeof b, 0);
  returned = 1;
  return 0;
}

static void *masked_msgsnd(void *arg) {
  struct { long type; char text[8]; } m = {1, "x"};
  int r, e, state;
  (void)arg;
  pthread_setcancelstate(2 /* masked */, 0);
  pthread_cancel(pthread_self());
  r = msgsnd(queue, &m, sizeof m.text, 0);
  e = errno;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  return (void *)(long)(r == -1 && e == ECANCELED && state == PTHREAD_CANCEL_DISABLE);
}

static void run(void *(*body)(void *), int blocks) {
  pthread_t t;
  void *value = 0;
  about_to_block = returned = 0;
  KT_CHECK_EQ(pthread_create(&t, 0, body, 0), 0);
  if (blocks) {
    struct timespec ts = {0, 50000000};
    while (!about_to_block) sched_yield();
    syscall(SYS_nanosleep, &ts, 0);
    KT_CHECK_EQ(pthread_cancel(t), 0);
  }
  KT_CHECK_EQ(pthread_join(t, &value), 0);
  KT_CHECK(value == PTHREAD_CANCELED);
  KT_CHECK_EQ(returned, 0);
}

int main(void) {
  pthread_t t;
  void *ok = 0;
  queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  ep = epoll_create1(0);
  KT_CHECK(queue >= 0 && ep >= 0);
  run(in_msgrcv, 1);
  run(in_epoll_wait, 1);
  run(in_getrandom, 0);
  KT_CHECK_EQ(pthread_create(&t, 0, masked_msgsnd, 0), 0);
  KT_CHECK_EQ(pthread_join(t, &ok), 0);
  KT_CHECK(ok == (void *)1L);
  KT_CHECK_EQ(msgctl(queue, IPC_RMID, NULL), 0);
  close(ep);
  return kt_finish();
}
