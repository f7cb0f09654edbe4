// test: vm
/* POSIX timers: each notification kind, overruns of a blocked periodic timer, SIGEV_THREAD
 * functions that end their thread, block signals or leave thread-local state behind (the helper
 * survives and is reset), and timer_delete of a thread timer while it fires. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "ktest.h"

// Exercises POSIX timers one notification kind at a time: each section creates a timer, arms it,
// waits for its effect and deletes it. Main blocks the test signals before creating a timer, so an
// expiration stays pending until sigwaitinfo takes it. In the SIGEV_THREAD part a helper thread
// runs the callbacks, which record what they see in shared counters; a semaphore tells main when
// to read them. Thread counts taken before and after show that the helper starts with the timer
// and ends once it is deleted.
static void arm(timer_t t, long first_ns, long interval_ns) {
  struct itimerspec v;
  memset(&v, 0, sizeof v);
  v.it_value.tv_sec = first_ns / 1000000000, v.it_value.tv_nsec = first_ns % 1000000000;
  v.it_interval.tv_sec = interval_ns / 1000000000, v.it_interval.tv_nsec = interval_ns % 1000000000;
  KT_CHECK_EQ(timer_settime(t, 0, &v, NULL), 0);
}

static void nap_ms(long ms) {
  struct timespec r = {ms / 1000, (ms % 1000) * 1000000};
  // An interrupted nanosleep stores the time left in r, so the next round sleeps only the
  // remainder.
  while (nanosleep(&r, &r) != 0) {}
}

/* Threads of this process, from /proc/self/task. */
static int thread_count(void) {
  char buf[4096];
  int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY), n = 0;
  long got, i;
  if (fd < 0) return -1;
  // Records vary in length: the 16-bit length at offset 16 leads to the next one, and the name
  // starts at offset 19. Skipping names with a leading dot leaves out "." and "..".
  while ((got = syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0)
    for (i = 0; i < got; i += *(unsigned short *)(buf + i + 16))
      if (buf[i + 19] != '.') n++;
  close(fd);
  return n;
}

/* Waits for one signal of the blocked set; other pending ones stay pending. */
static int wait_for(int sig, siginfo_t *info) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  return sigwaitinfo(&one, info);
}

// Returns 0 once the semaphore is taken, or -1 on timeout. The deadline is absolute, so retrying
// after EINTR does not lengthen the wait.
static int wait_sem(sem_t *s, long ms) {
  struct timespec d;
  clock_gettime(CLOCK_REALTIME, &d);
  d.tv_sec += ms / 1000;
  d.tv_nsec += (ms % 1000) * 1000000;
  // One carry is enough: both parts are below a second, so 900 ms on top of 0.3 s gives 1.2 s,
  // stored as one more second and 200000000 ns.
  if (d.tv_nsec >= 1000000000) d.tv_sec++, d.tv_nsec -= 1000000000;
  while (sem_timedwait(s, &d) != 0)
    if (errno != EINTR) return -1;
  return 0;
}

/* ---- SIGEV_THREAD ---- */
static sem_t calls;
static volatile int call_count, bad_tls, bad_thread, destructor_runs;
static __thread int tls_mark;
// A non-zero initial value shows that the reset restores the initializer and does not merely clear
// the memory.
static __thread char tls_block[64] = "initial";
static pthread_key_t key;
static pthread_t main_thread;

static void destructor(void *v) { (void)v; destructor_runs++; }

// Checks first that the previous call's thread-local changes are gone, then makes its own. Calls
// 2, 3 and 4 each leave the helper in a different awkward state, which the calls after them must
// survive.
static void notify(union sigval v) {
  int n = ++call_count;
  if (tls_mark != 0 || strcmp(tls_block, "initial") != 0) bad_tls++;
  if (pthread_equal(pthread_self(), main_thread) || v.sival_int != 42) bad_thread++;
  tls_mark = n;
  strcpy(tls_block, "changed");
  // Key destructors run only for non-null values, so any non-null pointer will do.
  pthread_setspecific(key, (void *)1);
  // Posted before the special endings below, since calls 2 and 4 do not return normally and main
  // must still count them.
  sem_post(&calls);
  if (n == 2) pthread_exit(NULL);
  if (n == 3) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, NULL);
  }
  if (n == 4) {
    // Cancellation is deferred by default, so the request takes effect at pthread_testcancel.
    pthread_cancel(pthread_self());
    pthread_testcancel();
  }
}

static volatile int slow_calls;
static void slow_notify(union sigval v) {
  (void)v;
  slow_calls++;
  nap_ms(2);
}

int main(void) {
  sigset_t set;
  siginfo_t info;
  struct sigevent ev;
  timer_t t;
  struct itimerspec now;
  int base_threads;

  main_thread = pthread_self();
  sigemptyset(&set);
  sigaddset(&set, SIGRTMIN);
  sigaddset(&set, SIGRTMIN + 1);
  sigaddset(&set, SIGALRM);
  sigaddset(&set, SIGUSR1);
  // Must come before the first timer: unblocked, these signals would by default end the process.
  pthread_sigmask(SIG_BLOCK, &set, NULL);

  /* ---- SIGEV_SIGNAL ---- */
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGRTMIN;
  ev.sigev_value.sival_ptr = &ev;
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
  arm(t, 1000000, 0);
  KT_CHECK_EQ(wait_for(SIGRTMIN, &info), SIGRTMIN);
  KT_CHECK_EQ(info.si_code, SI_TIMER);
  KT_CHECK(info.si_value.sival_ptr == &ev);
  KT_CHECK_EQ(timer_delete(t), 0);

  /* Overruns: a 1 ms periodic timer whose signal stays pending for 50 ms. */
  ev.sigev_signo = SIGRTMIN + 1;
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
  arm(t, 1000000, 1000000);
  nap_ms(50);
  KT_CHECK_EQ(wait_for(SIGRTMIN + 1, &info), SIGRTMIN + 1);
  // In 50 ms a 1 ms timer expires about 50 times but queues one signal, and the rest count as
  // overruns. The low bound of 10 tolerates a slow machine.
  KT_CHECK(info.si_overrun > 10);
  KT_CHECK(timer_getoverrun(t) > 10);
  KT_CHECK_EQ(timer_gettime(t, &now), 0);
  KT_CHECK(now.it_interval.tv_nsec == 1000000);
  KT_CHECK_EQ(timer_delete(t), 0);

  /* No sigevent: SIGALRM. */
  KT_CHECK_EQ(timer_create(CLOCK_REALTIME, NULL, &t), 0);
  arm(t, 1000000, 0);
  KT_CHECK_EQ(wait_for(SIGALRM, &info), SIGALRM);
  KT_CHECK_EQ(timer_delete(t), 0);

  /* ---- SIGEV_NONE: nothing is sent, the time still runs ---- */
  ev.sigev_notify = SIGEV_NONE;
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
  arm(t, 5000000000L, 0);
  KT_CHECK_EQ(timer_gettime(t, &now), 0);
  // Just after arming, slightly less than 5 s is left, so the seconds normally read 4; 5 is
  // accepted if no time has visibly passed.
  KT_CHECK(now.it_value.tv_sec == 4 || now.it_value.tv_sec == 5);
  KT_CHECK_EQ(timer_delete(t), 0);

  /* ---- SIGEV_THREAD_ID: to this thread ---- */
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = SIGUSR1;
  ev.sigev_notify_thread_id = (int)syscall(SYS_gettid);
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
  arm(t, 1000000, 0);
  KT_CHECK_EQ(wait_for(SIGUSR1, &info), SIGUSR1);
  KT_CHECK_EQ(timer_delete(t), 0);

  /* ---- Bad kinds and ids ---- */
  ev.sigev_notify = 3;
  errno = 0;
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), -1);
  KT_CHECK_EQ(errno, EINVAL);
  errno = 0;
  KT_CHECK_EQ(timer_delete((timer_t)(long)12345), -1);
  KT_CHECK_EQ(errno, EINVAL);
  ev.sigev_notify = SIGEV_SIGNAL;
  errno = 0;
  KT_CHECK_EQ(timer_create(12345, &ev, &t), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* ---- SIGEV_THREAD ---- */
  base_threads = thread_count();
  sem_init(&calls, 0, 0);
  pthread_key_create(&key, destructor);
  {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 128 * 1024);
    memset(&ev, 0, sizeof ev);
    ev.sigev_notify = SIGEV_THREAD;
    ev.sigev_notify_function = notify;
    ev.sigev_value.sival_int = 42;
    ev.sigev_notify_attributes = &attr;
    KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
    // Destroyed before the timer is armed, so timer_create must already have taken what it needs
    // from the attributes.
    pthread_attr_destroy(&attr);
    memset(&ev, 0, sizeof ev); /* the timer keeps nothing of the caller's record */
  }
  // A negative base means /proc/self/task could not be opened, and the comparison is then waived.
  KT_CHECK(thread_count() == base_threads + 1 || base_threads < 0);
  KT_CHECK((long)t < 0);
  arm(t, 2000000, 5000000);
  {
    int i;
    // Seven calls cover the three special endings and three ordinary calls after them.
    for (i = 0; i < 7; i++) KT_CHECK_EQ(wait_sem(&calls, 5000), 0);
  }
  KT_CHECK(call_count >= 7);
  KT_CHECK_EQ(bad_tls, 0);
  KT_CHECK_EQ(bad_thread, 0);
  // The seventh call posts before its thread-local cleanup, so only the six earlier destructor
  // runs are certain here.
  KT_CHECK(destructor_runs >= 6);
  KT_CHECK_EQ(timer_gettime(t, &now), 0);
  KT_CHECK(now.it_interval.tv_nsec == 5000000);
  KT_CHECK(timer_getoverrun(t) >= 0);
  KT_CHECK_EQ(timer_delete(t), 0);
  {
    int i;
    // The helper may outlive timer_delete for a moment, so its end is polled for, up to 500 naps
    // of 2 ms.
    for (i = 0; i < 500 && thread_count() > base_threads; i++) nap_ms(2);
    KT_CHECK_EQ(thread_count(), base_threads);
  }

  /* timer_delete while the function runs: calls stop and the helper ends. */
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_THREAD;
  ev.sigev_notify_function = slow_notify;
  KT_CHECK_EQ(timer_create(CLOCK_MONOTONIC, &ev, &t), 0);
  // The period is shorter than the 2 ms that slow_notify sleeps, so further expirations fall due
  // while a call is running.
  arm(t, 1000000, 1000000);
  while (slow_calls < 3) nap_ms(1);
  KT_CHECK_EQ(timer_delete(t), 0);
  {
    int i, stopped_at;
    for (i = 0; i < 500 && thread_count() > base_threads; i++) nap_ms(2);
    KT_CHECK_EQ(thread_count(), base_threads);
    // Read only after the helper is gone; the 20 ms that follow would hold about 20 more periods
    // if the timer still ran.
    stopped_at = slow_calls;
    nap_ms(20);
    KT_CHECK_EQ(slow_calls, stopped_at);
  }
  return kt_finish();
}
