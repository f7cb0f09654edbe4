// POSIX asynchronous I/O in user space. Every request runs in a detached worker thread of its own
// that performs the ordinary blocking call; a queue per descriptor keeps the ordering rules (a
// write in append mode, and a sync, wait for every earlier write of the descriptor) and lets
// aio_cancel and close find the descriptor's requests. The queues are found through a radix map
// indexed by the descriptor's four bytes.
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/auxv.h>

#include "malloc/internal_alloc.h"
#include "process/signal_kernel.h"
#include "runtime/cancellable_syscall.h"
#include "runtime/futex.h"
#include "support/atomic.h"
#include "support/export.h"
#include "sys/aio.h"
#include "thread/thread.h"

namespace kest {

volatile i32 aio_queue_count;

namespace {

constexpr int op_read = LIO_READ, op_write = LIO_WRITE, op_data_sync = O_DSYNC, op_full_sync = O_SYNC;
// Set in a control block's status by aio_suspend while it sleeps on that one request.
constexpr i32 status_waiter = int_min;
constexpr unsigned long at_minsigstksz = 51;

struct request;

struct descriptor_queue {
  int fd;
  int seekable;
  int append;
  int initialised;
  int references;
  pthread_mutex_t lock;
  pthread_cond_t changed;  // a request left the list, or a canceller's answer is ready
  request *head, *tail;    // oldest first
};

// Lives on its worker's stack.
struct request {
  pthread_t worker;
  struct aiocb *cb;
  request *next, *prev;
  descriptor_queue *queue;
  volatile i32 running;  // 1 running, -1 a canceller waits, 0 finished
  int error;             // ECANCELED until the system call has answered
  int op;
  bool holds_lock;
  ssize_t result;
  volatile int *canceller_answer;  // 1 cancelled, 2 completed; set under the queue lock
};

// ---- The queue map -------------------------------------------------------------------------------

constexpr int top_slots = 128, level_slots = 256;

using leaf_level = descriptor_queue *[level_slots];
using third_level = leaf_level *[level_slots];
using second_level = third_level *[level_slots];

second_level **map_root;  // top_slots entries
constinit pthread_rwlock_t map_lock = PTHREAD_RWLOCK_INITIALIZER;
usize worker_stack_size;
// aio_suspend calls waiting for more than one request sleep here.
volatile i32 suspend_word;

descriptor_queue **slot_of(int fd, bool allocate) {
  unsigned a = (unsigned)fd >> 24, b = ((unsigned)fd >> 16) & 255, c = ((unsigned)fd >> 8) & 255,
           d = (unsigned)fd & 255;
  if (!map_root) {
    if (!allocate) return nullptr;
    map_root = static_cast<second_level **>(internal_calloc(top_slots, sizeof(void *)));
    if (!map_root) return nullptr;
  }
  if (!map_root[a]) {
    if (!allocate) return nullptr;
    map_root[a] = static_cast<second_level *>(internal_calloc(1, sizeof(second_level)));
    if (!map_root[a]) return nullptr;
  }
  third_level *&third = (*map_root[a])[b];
  if (!third) {
    if (!allocate) return nullptr;
    third = static_cast<third_level *>(internal_calloc(1, sizeof(third_level)));
    if (!third) return nullptr;
  }
  leaf_level *&leaf = (*third)[c];
  if (!leaf) {
    if (!allocate) return nullptr;
    leaf = static_cast<leaf_level *>(internal_calloc(1, sizeof(leaf_level)));
    if (!leaf) return nullptr;
  }
  return &(*leaf)[d];
}

// The descriptor's queue, locked; null when there is none (and creation was not wanted or
// failed: errno EBADF for a bad descriptor, else unchanged).
descriptor_queue *find_queue(int fd, bool create) {
  if (fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  pthread_rwlock_rdlock(&map_lock);
  descriptor_queue **slot = slot_of(fd, false);
  descriptor_queue *q = slot ? *slot : nullptr;
  if (q) pthread_mutex_lock(&q->lock);
  pthread_rwlock_unlock(&map_lock);
  if (q || !create) return q;

  if (raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) {
    errno = EBADF;
    return nullptr;
  }
  u64 saved;
  block_all_signals(&saved);
  pthread_rwlock_wrlock(&map_lock);
  if (!worker_stack_size) {
    usize minimum = getauxval(at_minsigstksz) + 512;
    worker_stack_size = minimum > 8192 ? minimum : 8192;
  }
  slot = slot_of(fd, true);
  if (slot && !*slot) {
    q = static_cast<descriptor_queue *>(internal_calloc(1, sizeof(descriptor_queue)));
    if (q) {
      q->fd = fd;
      pthread_mutex_init(&q->lock, nullptr);
      pthread_cond_init(&q->changed, nullptr);
      *slot = q;
      atomic_fetch_add<i32>(&aio_queue_count, 1);
    }
  } else if (slot) {
    q = *slot;
  }
  if (q) pthread_mutex_lock(&q->lock);
  pthread_rwlock_unlock(&map_lock);
  restore_signal_mask(&saved);
  return q;
}

// Drops one reference of a locked queue and unlocks it; the last one frees it.
void release_queue(descriptor_queue *q) {
  pthread_mutex_unlock(&q->lock);
  u64 saved;
  block_all_signals(&saved);
  pthread_rwlock_wrlock(&map_lock);
  pthread_mutex_lock(&q->lock);
  if (q->references == 1) {
    descriptor_queue **slot = slot_of(q->fd, false);
    // After fork the child's map no longer knows the parent's queues.
    if (slot && *slot == q) {
      *slot = nullptr;
      atomic_fetch_sub<i32>(&aio_queue_count, 1);
    }
    pthread_mutex_unlock(&q->lock);
    internal_free(q);
  } else {
    q->references = q->references - 1;
    pthread_mutex_unlock(&q->lock);
  }
  pthread_rwlock_unlock(&map_lock);
  restore_signal_mask(&saved);
}

// ---- Notification --------------------------------------------------------------------------------

void notify(const struct sigevent &event) {
  if (event.sigev_notify == SIGEV_SIGNAL) {
    siginfo_t info;
    __builtin_memset(&info, 0, sizeof info);
    info.si_signo = event.sigev_signo;
    info.si_code = SI_ASYNCIO;
    long pid = raw_syscall(SYS_getpid);
    info.si_pid = (pid_t)pid;
    info.si_uid = (uid_t)raw_syscall(SYS_getuid);
    info.si_value = event.sigev_value;
    raw_syscall(SYS_rt_sigqueueinfo, pid, event.sigev_signo, &info);
  } else if (event.sigev_notify == SIGEV_THREAD) {
    // A cancellation that came too late to stop the request must not end the notification.
    atomic_store<i32>(&current_thread()->cancel_requested, 0);
    event.sigev_notify_function(event.sigev_value);
  }
}

// Attributes of the library's threads: the caller's for thread notification when given, else
// detached defaults; threads that run no application code get a small stack without a guard.
void thread_attributes(pthread_attr_t *attr, const struct sigevent *event) {
  if (event && event->sigev_notify == SIGEV_THREAD && event->sigev_notify_attributes) {
    *attr = *static_cast<const pthread_attr_t *>(event->sigev_notify_attributes);
  } else {
    pthread_attr_init(attr);
    if (!event || event->sigev_notify != SIGEV_THREAD) {
      as_record(attr)->stack_size = worker_stack_size;
      as_record(attr)->guard_size = 0;
    }
  }
  pthread_attr_setdetachstate(attr, PTHREAD_CREATE_DETACHED);
}

// Starts a library thread with every application signal blocked (the library's own signals keep
// reaching it, so cancellation and the all-threads calls work).
int start_thread(const pthread_attr_t *attr, void *(*routine)(void *), void *arg) {
  u64 saved;
  block_application_signals(&saved);
  pthread_t t;
  int e = pthread_create(&t, attr, routine, arg);
  restore_signal_mask(&saved);
  return e;
}

// ---- Workers -------------------------------------------------------------------------------------

struct submission {
  struct aiocb *cb;
  descriptor_queue *queue;
  int op;
  sem_t started;
};

// The worker's cleanup: publishes the result, wakes waiters, leaves the queue and notifies.
void finish_request(void *arg) {
  auto *r = static_cast<request *>(arg);
  struct aiocb *cb = r->cb;
  // Once the status is final the control block is the caller's again.
  struct sigevent event = cb->aio_sigevent;
  atomic_store<i32>(&r->running, 0);
  cb->__return_value = r->result;
  if (atomic_exchange<i32>(&cb->__error_status, r->error) != EINPROGRESS)
    futex_wake(&cb->__error_status, int_max, futex_private);
  if (atomic_exchange<i32>(&suspend_word, 0)) futex_wake(&suspend_word, int_max, futex_private);

  descriptor_queue *q = r->queue;
  if (!r->holds_lock) pthread_mutex_lock(&q->lock);
  if (r->prev) r->prev->next = r->next; else q->head = r->next;
  if (r->next) r->next->prev = r->prev; else q->tail = r->prev;
  if (r->canceller_answer) *r->canceller_answer = r->error == ECANCELED ? 1 : 2;
  pthread_cond_broadcast(&q->changed);
  release_queue(q);
  notify(event);
}

bool earlier_write(const request *r) {
  for (const request *p = r->prev; p; p = p->prev)
    if (p->op == op_write) return true;
  return false;
}

void *worker_main(void *arg) {
  auto *s = static_cast<submission *>(arg);
  request r = {};
  r.worker = pthread_self();
  r.cb = s->cb;
  r.queue = s->queue;
  r.op = s->op;
  r.running = 1;
  r.error = ECANCELED;
  r.result = -1;
  descriptor_queue *q = r.queue;

  pthread_mutex_lock(&q->lock);
  r.holds_lock = true;
  sem_post(&s->started);  // the submission record is gone from here on
  r.prev = q->tail;
  if (q->tail) q->tail->next = &r; else q->head = &r;
  q->tail = &r;
  int fd = q->fd;
  if (!q->initialised) {
    q->seekable = raw_syscall(SYS_lseek, fd, 0, 1 /* SEEK_CUR */) >= 0;
    q->append = !q->seekable || (raw_syscall(SYS_fcntl, fd, F_GETFL) & O_APPEND);
    q->initialised = 1;
  }

  cleanup_record cleanup;
  push_cleanup(&cleanup, finish_request, &r);
  struct aiocb *cb = r.cb;
  void *buf = const_cast<void *>(cb->aio_buf);
  long result;
  if (r.op == op_read) {
    bool seekable = q->seekable;
    r.holds_lock = false;
    pthread_mutex_unlock(&q->lock);
    result = seekable ? cancellable(SYS_pread64, fd, buf, cb->aio_nbytes, cb->aio_offset)
                      : cancellable(SYS_read, fd, buf, cb->aio_nbytes);
  } else if (r.op == op_write && !q->append) {
    r.holds_lock = false;
    pthread_mutex_unlock(&q->lock);
    result = cancellable(SYS_pwrite64, fd, buf, cb->aio_nbytes, cb->aio_offset);
  } else {
    // Appends and syncs keep their place behind every earlier write.
    while (earlier_write(&r)) pthread_cond_wait(&q->changed, &q->lock);
    r.holds_lock = false;
    pthread_mutex_unlock(&q->lock);
    if (r.op == op_write)
      result = cancellable(SYS_write, fd, buf, cb->aio_nbytes);
    else
      result = cancellable(r.op == op_data_sync ? SYS_fdatasync : SYS_fsync, fd);
  }
  r.result = result < 0 ? -1 : result;
  r.error = result < 0 ? (int)-result : 0;
  pop_cleanup(&cleanup, true);
  return nullptr;
}

int submit(struct aiocb *cb, int op) {
  int saved_errno = errno;
  errno = 0;
  descriptor_queue *q = find_queue(cb->aio_fildes, true);
  int error = 0;
  if (!q) {
    error = errno == EBADF ? EBADF : EAGAIN;
  } else {
    errno = saved_errno;
    q->references = q->references + 1;
    pthread_mutex_unlock(&q->lock);
    pthread_attr_t attr;
    thread_attributes(&attr, &cb->aio_sigevent);
    submission s = {cb, q, op, {}};
    sem_init(&s.started, 0, 0);
    atomic_store<i32>(&cb->__error_status, EINPROGRESS);
    if (start_thread(&attr, worker_main, &s)) {
      pthread_mutex_lock(&q->lock);
      release_queue(q);
      error = EAGAIN;
    } else {
      u8 old_cancel = exchange_cancel_state(cancel_disabled);
      while (sem_wait(&s.started)) {
      }
      exchange_cancel_state(old_cancel);
    }
    sem_destroy(&s.started);
  }
  if (error) {
    cb->__return_value = -1;
    atomic_store<i32>(&cb->__error_status, error);
    errno = error;
    return -1;
  }
  return 0;
}

// ---- Cancellation --------------------------------------------------------------------------------

// Returns AIO_CANCELED, AIO_ALLDONE, or -1 with errno EBADF.
int cancel_requests(int fd, struct aiocb *only) {
  u64 saved;
  block_application_signals(&saved);
  errno = ENOENT;
  descriptor_queue *q = find_queue(fd, false);
  int answer = AIO_ALLDONE;
  if (!q) {
    if (fd < 0 || raw_syscall(SYS_fcntl, fd, F_GETFD) < 0) {
      errno = EBADF;
      answer = -1;
    }
  } else {
    // Held so that the queue outlives the waits below.
    q->references = q->references + 1;
    u8 old_cancel = exchange_cancel_state(cancel_disabled);
    for (;;) {
      request *p = q->head;
      while (p && !((!only || p->cb == only) && atomic_load(&p->running) == 1)) p = p->next;
      if (!p) break;
      // The worker clears `running` as it finishes: then there is nothing to cancel.
      if (atomic_cas<i32>(&p->running, 1, -1) != 1) continue;
      volatile int done = 0;
      p->canceller_answer = &done;
      pthread_cancel(p->worker);
      // The worker may need the queue lock to finish (it is waiting for its turn), so the wait
      // gives it up.
      while (!done) pthread_cond_wait(&q->changed, &q->lock);
      if (done == 1) answer = AIO_CANCELED;
    }
    exchange_cancel_state(old_cancel);
    release_queue(q);
  }
  restore_signal_mask(&saved);
  return answer;
}

// ---- List I/O ------------------------------------------------------------------------------------

struct list_copy {
  int count;
  struct sigevent event;
  struct aiocb *entries[];
};

// Waits until no entry is in progress; returns 1 if any failed, or -1 with errno when the wait
// was interrupted (only when `interruptible`).
int wait_for_list(list_copy *list, bool interruptible) {
  int failed = 0;
  for (;;) {
    int left = 0;
    for (int i = 0; i < list->count; ++i) {
      struct aiocb *cb = list->entries[i];
      if (!cb) continue;
      int e = aio_error(cb);
      if (e == EINPROGRESS) {
        ++left;
      } else {
        if (e) failed = 1;
        list->entries[i] = nullptr;
      }
    }
    if (!left) return failed;
    if (aio_suspend(list->entries, list->count, nullptr) && interruptible && errno == EINTR) return -1;
  }
}

void *list_notifier(void *arg) {
  auto *list = static_cast<list_copy *>(arg);
  u8 old_cancel = exchange_cancel_state(cancel_disabled);
  wait_for_list(list, false);
  exchange_cancel_state(old_cancel);
  struct sigevent event = list->event;
  internal_free(list);
  notify(event);
  return nullptr;
}

void free_list(void *list) { internal_free(list); }

}  // namespace

void cancel_descriptor_requests(int fd) {
  int saved_errno = errno;
  cancel_requests(fd, nullptr);
  errno = saved_errno;
}

void aio_fork_hook(int phase) {
  if (phase < 0) {
    pthread_rwlock_rdlock(&map_lock);
  } else if (phase == 0) {
    pthread_rwlock_unlock(&map_lock);
  } else {
    // The parent's workers do not exist here: its queues are abandoned (not freed: their
    // memory may be in an inconsistent state).
    aio_queue_count = 0;
    if (pthread_rwlock_tryrdlock(&map_lock) == 0) {
      if (map_root)
        for (int a = 0; a < top_slots; ++a)
          if (map_root[a])
            for (int b = 0; b < level_slots; ++b)
              if (third_level *third = (*map_root[a])[b])
                for (int c = 0; c < level_slots; ++c)
                  if (leaf_level *leaf = (*third)[c]) __builtin_memset(leaf, 0, sizeof *leaf);
      __builtin_memset(&map_lock, 0, sizeof map_lock);
    } else {
      // A bare _Fork while another thread held the write lock: leave the map alone entirely.
      map_root = nullptr;
      __builtin_memset(&map_lock, 0, sizeof map_lock);
    }
  }
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int aio_read(struct aiocb *cb) { return submit(cb, op_read); }

KEST_EXPORT int aio_write(struct aiocb *cb) { return submit(cb, op_write); }

KEST_EXPORT int aio_fsync(int op, struct aiocb *cb) {
  if (op != O_DSYNC && op != O_SYNC) {
    errno = EINVAL;
    return -1;
  }
  return submit(cb, op);
}

KEST_EXPORT int aio_error(const struct aiocb *cb) {
  memory_barrier();
  return cb->__error_status & int_max;
}

KEST_EXPORT ssize_t aio_return(struct aiocb *cb) { return cb->__return_value; }

KEST_EXPORT int aio_cancel(int fd, struct aiocb *cb) {
  if (cb && cb->aio_fildes != fd) {
    errno = EINVAL;
    return -1;
  }
  return cancel_requests(fd, cb);
}

KEST_EXPORT int aio_suspend(const struct aiocb *const list[], int n, const struct timespec *timeout) {
  pthread_testcancel();
  if (n < 0) {
    errno = EINVAL;
    return -1;
  }
  struct timespec deadline;
  if (timeout) {
    raw_syscall(SYS_clock_gettime, clock_monotonic, &deadline);
    deadline.tv_sec += timeout->tv_sec;
    deadline.tv_nsec += timeout->tv_nsec;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_nsec -= 1000000000L;
      ++deadline.tv_sec;
    }
  }
  for (;;) {
    // Done as soon as any listed request is no longer in progress (or nothing is listed).
    int pending = 0, finished = 0;
    const struct aiocb *one = nullptr;
    for (int i = 0; i < n; ++i)
      if (list[i]) {
        if ((atomic_load(&list[i]->__error_status) & int_max) == EINPROGRESS) {
          ++pending;
          one = list[i];
        } else {
          ++finished;
        }
      }
    if (finished || !pending) return 0;
    volatile i32 *word;
    i32 expected;
    if (pending == 1) {
      word = const_cast<volatile i32 *>(&one->__error_status);
      expected = EINPROGRESS | status_waiter;
      atomic_cas<i32>(word, EINPROGRESS, expected);
      if (atomic_load(word) != expected) continue;
    } else {
      word = &suspend_word;
      i32 tid = current_thread()->kernel_tid;
      i32 current = atomic_cas<i32>(&suspend_word, 0, tid);
      expected = current ? current : tid;
      // A request that finished before the word was set has not woken it.
      bool finished = false;
      for (int i = 0; i < n && !finished; ++i)
        if (list[i] && (atomic_load(&list[i]->__error_status) & int_max) != EINPROGRESS) finished = true;
      if (finished) return 0;
    }
    int r = futex_timed_wait_cancellable(word, expected, clock_monotonic, timeout ? &deadline : nullptr,
                                         futex_private);
    if (r == ETIMEDOUT) {
      errno = EAGAIN;
      return -1;
    }
    if (r == EINTR || r == ECANCELED) {
      errno = r;
      return -1;
    }
  }
}

KEST_EXPORT int lio_listio(int mode, struct aiocb *const list[], int n, struct sigevent *__restrict event) {
  if (n < 0 || (mode != LIO_WAIT && mode != LIO_NOWAIT)) {
    errno = EINVAL;
    return -1;
  }
  list_copy *copy = nullptr;
  if (mode == LIO_WAIT || (event && event->sigev_notify != SIGEV_NONE)) {
    copy = static_cast<list_copy *>(internal_malloc(sizeof(list_copy) + (usize)n * sizeof(struct aiocb *)));
    if (!copy) {
      errno = EAGAIN;
      return -1;
    }
    copy->count = n;
    if (event) {
      copy->event = *event;
    } else {
      __builtin_memset(&copy->event, 0, sizeof copy->event);
      copy->event.sigev_notify = SIGEV_NONE;
    }
  }
  for (int i = 0; i < n; ++i) {
    struct aiocb *cb = list[i];
    int op = cb ? cb->aio_lio_opcode : LIO_NOP;
    // Only the requests really submitted are waited for.
    if (copy) copy->entries[i] = op == LIO_READ || op == LIO_WRITE ? cb : nullptr;
    if (op != LIO_READ && op != LIO_WRITE) continue;
    if (submit(cb, op)) {
      internal_free(copy);
      errno = EAGAIN;
      return -1;
    }
  }
  if (mode == LIO_WAIT) {
    cleanup_record cleanup;
    push_cleanup(&cleanup, free_list, copy);
    int r = wait_for_list(copy, true);
    pop_cleanup(&cleanup, true);
    if (r < 0) return -1;
    if (r) {
      errno = EIO;
      return -1;
    }
    return 0;
  }
  if (copy) {
    pthread_attr_t attr;
    thread_attributes(&attr, &copy->event);
    if (start_thread(&attr, list_notifier, copy)) {
      internal_free(copy);
      errno = EAGAIN;
      return -1;
    }
  }
  return 0;
}

}
