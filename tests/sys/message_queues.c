// test: vm-only
/* POSIX message queues on the real kernel (the emulator has no mq_notify): names with and without
 * the leading slash, messages between two processes in priority order, full and empty queues in
 * blocking, timed and non-blocking use, attributes, and notification by signal and by thread,
 * including re-registration and a second registration that fails with EBUSY and leaves no
 * helper thread behind. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>

#include "../thread/thread_test.h"

#define REALTIME 0

static long start_child(int (*fn)(void *)) {
  long pid = syscall(SYS_clone, 17 /* SIGCHLD */, 0, 0, 0, 0);
  if (pid == 0) {
    char *tp;
    __asm__("mrs %0, tpidr_el0" : "=r"(tp));
    *(int *)(tp - 200 + 32) = (int)syscall(SYS_gettid);
    _exit(fn(NULL));
  }
  return pid;
}

static int wait_child(long pid) {
  int status = -1;
  syscall(SYS_wait4, pid, &status, 0, 0);
  return status;
}

static int task_count(void) {
  DIR *d = opendir("/proc/self/task");
  int n = 0;
  struct dirent *e;
  while ((e = readdir(d)))
    if (e->d_name[0] != '.') n++;
  closedir(d);
  return n;
}

/* The child sends three messages to "/kest_requests" in the order of priorities 1, 7, 3, then
 * waits for the reply on "kest_replies" (no slash) and echoes its priority as its exit status. */
static int child_side(void *arg) {
  (void)arg;
  mqd_t out = mq_open("kest_requests", O_WRONLY);
  mqd_t in = mq_open("/kest_replies", O_RDONLY);
  if (out < 0 || in < 0) return 100;
  if (mq_send(out, "low", 4, 1) || mq_send(out, "high", 5, 7) || mq_send(out, "mid", 4, 3)) return 101;
  char buf[64];
  unsigned prio = 0;
  if (mq_receive(in, buf, sizeof buf, &prio) != 6 || strcmp(buf, "reply")) return 102;
  mq_close(out);
  mq_close(in);
  return (int)prio;
}

static void check_two_processes(void) {
  struct mq_attr attr = {0, 4, 64, 0, {0}};
  mq_unlink("/kest_requests");
  mq_unlink("/kest_replies");
  mqd_t requests = mq_open("/kest_requests", O_CREAT | O_EXCL | O_RDONLY, 0600, &attr);
  mqd_t replies = mq_open("kest_replies", O_CREAT | O_EXCL | O_WRONLY, 0600, &attr);
  KT_CHECK(requests >= 0 && replies >= 0);
  long pid = start_child(child_side);
  static const char *order[] = {"high", "mid", "low"};
  static const unsigned prios[] = {7, 3, 1};
  /* Wait for all three, so the order is the queue's. */
  struct mq_attr now;
  do {
    tt_sleep_ms(5);
    mq_getattr(requests, &now);
  } while (now.mq_curmsgs < 3);
  for (int i = 0; i < 3; i++) {
    char buf[64];
    unsigned prio = 99;
    ssize_t n = mq_receive(requests, buf, sizeof buf, &prio);
    KT_CHECK_EQ(n, (long)strlen(order[i]) + 1);
    KT_CHECK_STR(buf, order[i]);
    KT_CHECK_EQ(prio, prios[i]);
  }
  KT_CHECK_EQ(mq_send(replies, "reply", 6, 9), 0);
  int status = wait_child(pid);
  KT_CHECK_EQ(status, 9 << 8);
  KT_CHECK_EQ(mq_close(requests), 0);
  KT_CHECK_EQ(mq_close(replies), 0);
  KT_CHECK_EQ(mq_unlink("kest_requests"), 0);
  KT_CHECK_EQ(mq_unlink("/kest_replies"), 0);
  errno = 0;
  KT_CHECK_EQ(mq_unlink("/kest_replies"), -1);
  KT_CHECK_EQ(errno, ENOENT);
}

static void check_full_and_empty(void) {
  struct mq_attr attr = {0, 2, 16, 0, {0}}, got, old;
  mq_unlink("/kest_small");
  mqd_t q = mq_open("/kest_small", O_CREAT | O_RDWR, 0600, &attr);
  KT_CHECK(q >= 0);
  KT_CHECK_EQ(mq_getattr(q, &got), 0);
  KT_CHECK_EQ(got.mq_maxmsg, 2);
  KT_CHECK_EQ(got.mq_msgsize, 16);
  KT_CHECK_EQ(got.mq_flags, 0);
  char buf[16];
  /* Empty: a timed receive times out, a too-small buffer is refused. */
  struct timespec soon = tt_deadline(REALTIME, 20000000);
  errno = 0;
  KT_CHECK_EQ(mq_timedreceive(q, buf, sizeof buf, 0, &soon), -1);
  KT_CHECK_EQ(errno, ETIMEDOUT);
  errno = 0;
  KT_CHECK_EQ(mq_receive(q, buf, 8, 0), -1);
  KT_CHECK_EQ(errno, EMSGSIZE);
  errno = 0;
  KT_CHECK_EQ(mq_send(q, "0123456789abcdefXX", 18, 0), -1);
  KT_CHECK_EQ(errno, EMSGSIZE);
  /* Full. */
  KT_CHECK_EQ(mq_send(q, "a", 1, 0), 0);
  KT_CHECK_EQ(mq_send(q, "b", 1, 0), 0);
  soon = tt_deadline(REALTIME, 20000000);
  errno = 0;
  KT_CHECK_EQ(mq_timedsend(q, "c", 1, 0, &soon), -1);
  KT_CHECK_EQ(errno, ETIMEDOUT);
  /* Non-blocking from here on. */
  struct mq_attr nonblocking = {O_NONBLOCK, 0, 0, 0, {0}};
  KT_CHECK_EQ(mq_setattr(q, &nonblocking, &old), 0);
  KT_CHECK_EQ(old.mq_flags, 0);
  KT_CHECK_EQ(old.mq_curmsgs, 2);
  errno = 0;
  KT_CHECK_EQ(mq_send(q, "c", 1, 0), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  KT_CHECK_EQ(mq_receive(q, buf, sizeof buf, 0), 1);
  KT_CHECK_EQ(buf[0], 'a');
  KT_CHECK_EQ(mq_receive(q, buf, sizeof buf, 0), 1);
  KT_CHECK_EQ(buf[0], 'b');
  errno = 0;
  KT_CHECK_EQ(mq_receive(q, buf, sizeof buf, 0), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  KT_CHECK_EQ(mq_getattr(q, &got), 0);
  KT_CHECK_EQ(got.mq_flags, O_NONBLOCK);
  mq_close(q);
  /* Opened without the slash and without O_CREAT: the same queue. */
  q = mq_open("kest_small", O_RDONLY);
  KT_CHECK(q >= 0);
  mq_close(q);
  mq_unlink("/kest_small");
  errno = 0;
  KT_CHECK_EQ(mq_open("/kest_small", O_RDONLY), -1);
  KT_CHECK_EQ(errno, ENOENT);
}

static sem_t notified;
static volatile int notify_value, notify_in_main;
static pid_t main_tid;

static void on_message(union sigval v) {
  notify_value = v.sival_int;
  notify_in_main = gettid() == main_tid;
  sem_post(&notified);
}

static volatile int signal_code, signal_value;

static void on_signal(int sig, siginfo_t *info, void *ctx) {
  (void)sig;
  (void)ctx;
  signal_code = info->si_code;
  signal_value = info->si_value.sival_int;
}

static void check_notification(void) {
  struct mq_attr attr = {0, 4, 16, 0, {0}};
  char buf[16];
  mq_unlink("/kest_notify");
  mqd_t q = mq_open("/kest_notify", O_CREAT | O_RDWR | O_NONBLOCK, 0600, &attr);
  KT_CHECK(q >= 0);
  sem_init(&notified, 0, 0);
  main_tid = gettid();
  int tasks = task_count();

  struct sigevent ev;
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_THREAD;
  ev.sigev_notify_function = on_message;
  for (int round = 1; round <= 2; round++) {
    ev.sigev_value.sival_int = round * 10;
    KT_CHECK_EQ(mq_notify(q, &ev), 0);
    if (round == 1) {
      /* One registration per queue. */
      errno = 0;
      KT_CHECK_EQ(mq_notify(q, &ev), -1);
      KT_CHECK_EQ(errno, EBUSY);
    }
    KT_CHECK_EQ(mq_send(q, "x", 1, 0), 0);
    sem_wait(&notified);
    KT_CHECK_EQ(notify_value, round * 10);
    KT_CHECK(!notify_in_main);
    KT_CHECK_EQ(mq_receive(q, buf, sizeof buf, 0), 1);
  }
  /* The helper threads are gone once their notifications ran (and the refused one never stayed). */
  for (int i = 0; i < 200 && task_count() != tasks; i++) tt_sleep_ms(5);
  KT_CHECK_EQ(task_count(), tasks);

  /* Registered, then removed: a new registration is possible and nothing fires for the old. */
  ev.sigev_value.sival_int = 30;
  KT_CHECK_EQ(mq_notify(q, &ev), 0);
  KT_CHECK_EQ(mq_notify(q, 0), 0);
  for (int i = 0; i < 200 && task_count() != tasks; i++) tt_sleep_ms(5);
  KT_CHECK_EQ(task_count(), tasks);

  /* Signal notification. */
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_signal;
  sa.sa_flags = SA_SIGINFO;
  sigaction(SIGUSR1, &sa, 0);
  struct sigevent sev;
  memset(&sev, 0, sizeof sev);
  sev.sigev_notify = SIGEV_SIGNAL;
  sev.sigev_signo = SIGUSR1;
  sev.sigev_value.sival_int = 77;
  KT_CHECK_EQ(mq_notify(q, &sev), 0);
  KT_CHECK_EQ(mq_send(q, "y", 1, 0), 0);
  for (int i = 0; i < 200 && !signal_code; i++) tt_sleep_ms(5);
  KT_CHECK_EQ(signal_code, SI_MESGQ);
  KT_CHECK_EQ(signal_value, 77);
  mq_close(q);
  mq_unlink("/kest_notify");
}

int main(void) {
  check_two_processes();
  check_full_and_empty();
  check_notification();
  return kt_finish();
}
