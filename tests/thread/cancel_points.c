/* Cancellation of threads blocked in the library's cancellation points: a read on an empty pipe,
 * a condition wait (the mutex is held again when the cleanup handler runs), pthread_join, sem_wait
 * sigsuspend, sigwait and getc on a stream. Each thread ends with PTHREAD_CANCELED and its cleanup handlers run. */
// test: vm
#define _GNU_SOURCE
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>

#include "thread_test.h"

static volatile int about_to_block;
static volatile int cleanup_ran;
static volatile int cleanup_unlock_result;
static volatile int returned_from_wait;

static int pipe_fds[2];
static pthread_mutex_t mutex;
static pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
static sem_t sem;
static pthread_t join_target;

static void note_cleanup(void *arg) { cleanup_ran = (int)(long)arg; }

static void unlock_in_cleanup(void *arg) {
  /* An error-checking mutex: unlocking succeeds only if this thread holds it. */
  cleanup_unlock_result = pthread_mutex_unlock((pthread_mutex_t *)arg);
  cleanup_ran = 1;
}

static void *block_in_read(void *arg) {
  char c;
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)7L);
  about_to_block = 1;
  read(pipe_fds[0], &c, 1);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_sigwait(void *arg) {
  sigset_t set;
  int sig = 0;
  (void)arg;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &set, 0);
  pthread_cleanup_push(note_cleanup, (void *)17L);
  about_to_block = 1;
  sigwait(&set, &sig);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static FILE *stream;

/* Cancelled inside getc, which holds the stream's lock: the lock is released as the thread ends. */
static void *block_in_getc(void *arg) {
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)15L);
  about_to_block = 1;
  getc(stream);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_cond_wait(void *arg) {
  (void)arg;
  pthread_mutex_lock(&mutex);
  pthread_cleanup_push(unlock_in_cleanup, &mutex);
  about_to_block = 1;
  for (;;) pthread_cond_wait(&cond, &mutex);
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_timed_cond_wait(void *arg) {
  struct timespec never = tt_deadline(0 /* realtime */, 3600L * 1000000000L);
  (void)arg;
  pthread_mutex_lock(&mutex);
  pthread_cleanup_push(unlock_in_cleanup, &mutex);
  about_to_block = 1;
  for (;;) pthread_cond_timedwait(&cond, &mutex, &never);
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_join(void *arg) {
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)9L);
  about_to_block = 1;
  pthread_join(join_target, 0);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_sem_wait(void *arg) {
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)11L);
  about_to_block = 1;
  sem_wait(&sem);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_sigsuspend(void *arg) {
  sigset_t none;
  (void)arg;
  sigemptyset(&none);
  pthread_cleanup_push(note_cleanup, (void *)13L);
  about_to_block = 1;
  sigsuspend(&none);
  returned_from_wait = 1;
  pthread_cleanup_pop(0);
  return 0;
}

/* Starts the thread, waits until it is (almost certainly) asleep in its call, cancels it and
 * checks how it ended. */
static void cancel_blocked(const char *name, void *(*body)(void *), int expected_cleanup) {
  pthread_t t;
  void *value = 0;
  about_to_block = cleanup_ran = returned_from_wait = 0;
  cleanup_unlock_result = -1;
  KT_CHECK_EQ(pthread_create(&t, 0, body, 0), 0);
  while (!about_to_block) tt_sleep_ms(1);
  tt_sleep_ms(50);
  KT_CHECK_EQ(pthread_cancel(t), 0);
  KT_CHECK_EQ(pthread_join(t, &value), 0);
  if (value != PTHREAD_CANCELED || cleanup_ran != expected_cleanup || returned_from_wait) {
    kt_write(2, "case: ");
    kt_write(2, name);
    kt_write(2, "\n");
  }
  KT_CHECK(value == PTHREAD_CANCELED);
  KT_CHECK_EQ(cleanup_ran, expected_cleanup);
  KT_CHECK_EQ(returned_from_wait, 0);
}

static void *sleep_long(void *arg) {
  char c;
  (void)arg;
  read(pipe_fds[0], &c, 1);
  return (void *)5L;
}

int main(void) {
  pthread_mutexattr_t attr;
  KT_CHECK_EQ(pipe(pipe_fds), 0);
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&mutex, &attr);
  KT_CHECK_EQ(sem_init(&sem, 0, 0), 0);

  cancel_blocked("read", block_in_read, 7);

  cancel_blocked("cond_wait", block_in_cond_wait, 1);
  KT_CHECK_EQ(cleanup_unlock_result, 0);
  /* The mutex is free again and the condition variable still works. */
  KT_CHECK_EQ(pthread_mutex_trylock(&mutex), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&mutex), 0);

  cancel_blocked("cond_timedwait", block_in_timed_cond_wait, 1);
  KT_CHECK_EQ(cleanup_unlock_result, 0);
  KT_CHECK_EQ(pthread_mutex_trylock(&mutex), 0);
  KT_CHECK_EQ(pthread_mutex_unlock(&mutex), 0);

  /* The joiner is cancelled; the thread it waited for stays joinable. */
  KT_CHECK_EQ(pthread_create(&join_target, 0, sleep_long, 0), 0);
  cancel_blocked("join", block_in_join, 9);
  {
    void *value = 0;
    char c = 'x';
    KT_CHECK_EQ(write(pipe_fds[1], &c, 1), 1);
    KT_CHECK_EQ(pthread_join(join_target, &value), 0);
    KT_CHECK(value == (void *)5L);
  }

  /* The semaphore's count is right after a sleeper was cancelled. */
  cancel_blocked("sem_wait", block_in_sem_wait, 11);
  KT_CHECK_EQ(sem_post(&sem), 0);
  KT_CHECK_EQ(sem_trywait(&sem), 0);
  errno = 0;
  KT_CHECK_EQ(sem_trywait(&sem), -1);
  KT_CHECK_EQ(errno, EAGAIN);

  cancel_blocked("sigsuspend", block_in_sigsuspend, 13);
  cancel_blocked("sigwait", block_in_sigwait, 17);

  /* The stream is usable by another thread afterwards. */
  stream = fdopen(pipe_fds[0], "r");
  KT_CHECK(stream != 0);
  cancel_blocked("getc", block_in_getc, 15);
  KT_CHECK_EQ(write(pipe_fds[1], "z", 1), 1);
  KT_CHECK_EQ(getc(stream), 'z');

  /* Cancelling a thread that has already returned is not an error. */
  {
    pthread_t t;
    KT_CHECK_EQ(write(pipe_fds[1], "y", 1), 1);
    KT_CHECK_EQ(pthread_create(&t, 0, sleep_long, 0), 0);
    tt_sleep_ms(50);
    KT_CHECK_EQ(pthread_cancel(t), 0);
    pthread_join(t, 0);
  }
  return kt_finish();
}
