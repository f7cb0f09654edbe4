// test: vm
/* Clocks, sleeps and interval timers: results and errors, interrupted sleeps, alarm rounding,
 * and the sleeps as cancellation points. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>
#include <sys/timeb.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

#include "ktest.h"

// Checks results and errno for the clock, sleep and timer calls, then cancels a thread inside each
// of five sleeping calls. The handler counts signals in alarms, and main compares that count after
// sleep and again after pause. The timer steps share the process's one real-time timer and must
// keep their order: each leaves it expired or disarmed for the next. The return value of kt_finish
// becomes the exit status.
static volatile int alarms;
static void on_alarm(int sig) { (void)sig; alarms++; }

// The long waits leave time for the cancel sent after about 20 ms. A call that returned by itself
// would lead to NULL, which main tells apart from PTHREAD_CANCELED.
static void *sleeper(void *arg) {
  int kind = *(int *)arg;
  struct timespec long_wait = {100, 0};
  if (kind == 0) sleep(100);
  if (kind == 1) pause();
  if (kind == 2) clock_nanosleep(CLOCK_MONOTONIC, 0, &long_wait, NULL);
  if (kind == 3) nanosleep(&long_wait, NULL);
  if (kind == 4) usleep(99000000);
  return NULL;
}

int main(void) {
  struct timespec a, b, r;
  struct timeval tv;
  struct timeb tb;
  struct itimerval it, old;
  struct sigaction sa;
  int kind;

  /* ---- Reading the clocks ---- */
  KT_CHECK_EQ(clock_gettime(CLOCK_REALTIME, &a), 0);
  KT_CHECK(a.tv_sec > 1600000000 && a.tv_nsec >= 0 && a.tv_nsec < 1000000000);
  KT_CHECK(time(NULL) - a.tv_sec <= 1);
  KT_CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &a), 0);
  KT_CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &b), 0);
  KT_CHECK(b.tv_sec > a.tv_sec || (b.tv_sec == a.tv_sec && b.tv_nsec >= a.tv_nsec));
  errno = 0;
  KT_CHECK_EQ(clock_gettime(1000, &a), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(clock_getres(CLOCK_MONOTONIC, &r), 0);
  KT_CHECK(r.tv_sec == 0 && r.tv_nsec > 0);
  errno = 0;
  // Linux does not let the monotonic clock be set, so the error is EINVAL whatever the privileges.
  KT_CHECK_EQ(clock_settime(CLOCK_MONOTONIC, &a), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(gettimeofday(&tv, NULL), 0);
  KT_CHECK(tv.tv_usec >= 0 && tv.tv_usec < 1000000 && tv.tv_sec > 1600000000);
  KT_CHECK_EQ(gettimeofday(NULL, NULL), 0);
  KT_CHECK_EQ(ftime(&tb), 0);
  KT_CHECK(tb.millitm < 1000 && tb.time > 1600000000 && tb.timezone == 0 && tb.dstflag == 0);
  KT_CHECK_EQ(timespec_get(&a, TIME_UTC), TIME_UTC);
  KT_CHECK_EQ(timespec_get(&a, 2), 0);
  {
    clock_t c0 = clock(), c1;
    struct tms t;
    // clock() counts CPU time, so the loop has to burn it; sleeping would not move c1.
    volatile unsigned long spin = 0;
    while ((c1 = clock()) - c0 < 20000) spin++;
    KT_CHECK(c0 >= 0 && c1 > c0);
    KT_CHECK(times(&t) != (clock_t)-1);
    KT_CHECK(t.tms_utime + t.tms_stime >= 0);
  }
  {
    clockid_t id;
    KT_CHECK_EQ(clock_getcpuclockid(0, &id), 0);
    KT_CHECK_EQ(clock_gettime(id, &a), 0);
    KT_CHECK_EQ(clock_getcpuclockid(getpid(), &id), 0);
    // The id lies above Linux's largest process id, so no process can own it. The error is the
    // return value, not errno.
    KT_CHECK_EQ(clock_getcpuclockid(0x3ffffff0, &id), ESRCH);
  }

  /* ---- Sleeps ---- */
  KT_CHECK_EQ(clock_nanosleep(CLOCK_THREAD_CPUTIME_ID, 0, &r, NULL), EINVAL);
  clock_gettime(CLOCK_MONOTONIC, &a);
  a.tv_sec -= 10;
  KT_CHECK_EQ(clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &a, NULL), 0);
  // One more than the largest valid tv_nsec, 999999999.
  r.tv_sec = 0, r.tv_nsec = 1000000000;
  errno = 0;
  KT_CHECK_EQ(nanosleep(&r, NULL), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(clock_nanosleep(CLOCK_REALTIME, 0, &r, NULL), EINVAL);
  r.tv_sec = 0, r.tv_nsec = 1000000;
  KT_CHECK_EQ(nanosleep(&r, NULL), 0);
  KT_CHECK_EQ(usleep(1000), 0);

  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_alarm;
  sigaction(SIGALRM, &sa, NULL);
  /* Interrupted after about one second, sleep(3) has two seconds left. */
  alarm(1);
  KT_CHECK_EQ(sleep(3), 2);
  KT_CHECK_EQ(alarms, 1);
  /* An earlier alarm's remaining time is rounded up: 2.5 s left reads as 3. */
  memset(&it, 0, sizeof it);
  it.it_value.tv_sec = 2, it.it_value.tv_usec = 500000;
  KT_CHECK_EQ(setitimer(ITIMER_REAL, &it, NULL), 0);
  KT_CHECK_EQ(alarm(10), 3);
  KT_CHECK_EQ(getitimer(ITIMER_REAL, &old), 0);
  KT_CHECK(old.it_value.tv_sec == 9 || old.it_value.tv_sec == 10);
  // Slightly under 10 s is left, which rounds up to 10; the call also disarms the timer.
  KT_CHECK_EQ(alarm(0), 10);
  KT_CHECK_EQ(ualarm(300000, 0), 0);
  {
    useconds_t left = ualarm(0, 0);
    KT_CHECK(left > 200000 && left <= 300000);
  }
  errno = 0;
  KT_CHECK_EQ(setitimer(99, &it, NULL), -1);
  KT_CHECK_EQ(errno, EINVAL);
  /* pause returns when a handled signal arrives. */
  it.it_value.tv_sec = 0, it.it_value.tv_usec = 50000;
  // it_interval is still zero from the memset, so the timer fires once and alarms reaches exactly
  // 2.
  setitimer(ITIMER_REAL, &it, NULL);
  errno = 0;
  KT_CHECK_EQ(pause(), -1);
  KT_CHECK_EQ(errno, EINTR);
  KT_CHECK_EQ(alarms, 2);

  /* ---- Cancellation points ---- */
  for (kind = 0; kind < 5; kind++) {
    pthread_t t;
    void *result = NULL;
    // Passing the address of the loop variable works because the join below comes before kind
    // changes.
    KT_CHECK_EQ(pthread_create(&t, NULL, sleeper, &kind), 0);
    // If the thread has not blocked by then, the cancel stays pending and acts at its next
    // cancellation point.
    r.tv_sec = 0, r.tv_nsec = 20000000;
    nanosleep(&r, NULL);
    KT_CHECK_EQ(pthread_cancel(t), 0);
    KT_CHECK_EQ(pthread_join(t, &result), 0);
    KT_CHECK(result == PTHREAD_CANCELED);
  }
  return kt_finish();
}
