// test: vm
// The process-wide synchronous call: with threads spinning, blocked in read and asleep on a
// condition variable, the function runs once in every thread, one at a time, the caller last;
// errno of the interrupted threads is kept, and the library's signal is left ignored.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "ktest.h"
#include "process/signal_kernel.h"
#include "thread/thread.h"

namespace {

constexpr int threads = 6;
int pipe_fds[2];
volatile int stop, started;
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t never = PTHREAD_COND_INITIALIZER;
pid_t tids[threads + 1];

struct record {
  pid_t seen[threads + 2];
  int count;
  volatile int inside;
  int overlaps;
};

void note(void *arg) {
  auto *r = static_cast<record *>(arg);
  if (__atomic_fetch_add(&r->inside, 1, __ATOMIC_SEQ_CST)) r->overlaps++;
  errno = 12345;  // the interrupted threads must not see this
  if (r->count < threads + 2) r->seen[r->count] = gettid();
  r->count++;
  __atomic_fetch_sub(&r->inside, 1, __ATOMIC_SEQ_CST);
}

void *worker(void *arg) {
  long kind = (long)arg;
  tids[kind] = gettid();
  __atomic_add_fetch(&started, 1, __ATOMIC_SEQ_CST);
  if (kind % 3 == 0) {
    while (!stop) {
    }
  } else if (kind % 3 == 1) {
    char c;
    errno = 0;
    while (read(pipe_fds[0], &c, 1) < 0 && errno == EINTR) {
    }
    if (errno == 12345) return (void *)1;
  } else {
    pthread_mutex_lock(&lock);
    while (!stop) pthread_cond_wait(&never, &lock);
    pthread_mutex_unlock(&lock);
  }
  return nullptr;
}

}  // namespace

int main() {
  pipe(pipe_fds);
  pthread_t t[threads];
  for (long i = 0; i < threads; i++) pthread_create(&t[i], nullptr, worker, (void *)i);
  while (started < threads) sched_yield();
  for (int round = 0; round < 3; round++) {
    record r = {};
    kest::synchronous_all_threads_call(note, &r);
    KT_CHECK_EQ(r.count, threads + 1);
    KT_CHECK_EQ(r.overlaps, 0);
    KT_CHECK_EQ(r.seen[threads], gettid());
    for (int i = 0; i < threads; i++) {
      int found = 0;
      for (int k = 0; k < threads; k++) found += r.seen[k] == tids[i];
      KT_CHECK_EQ(found, 1);
    }
  }
  struct sigaction old;
  kest::install_signal_action(34, nullptr, &old);
  KT_CHECK(old.sa_handler == SIG_IGN);
  stop = 1;
  pthread_mutex_lock(&lock);
  pthread_cond_broadcast(&never);
  pthread_mutex_unlock(&lock);
  char bytes[threads] = {};
  write(pipe_fds[1], bytes, sizeof bytes);
  for (int i = 0; i < threads; i++) {
    void *result;
    pthread_join(t[i], &result);
    KT_CHECK(result == nullptr);
  }
  // One thread alone: only the caller runs it.
  record r = {};
  kest::synchronous_all_threads_call(note, &r);
  KT_CHECK_EQ(r.count, 1);
  return kt_finish();
}
