// mq_notify. Signal notification and removal are the kernel's; thread notification is a helper
// thread that registers a netlink socket with the kernel and waits on it for the kernel's message.
#include <errno.h>
#include <mqueue.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

constexpr int af_netlink = 16, sock_raw = 3, sock_cloexec = 02000000, netlink_route = 0;
constexpr int msg_waitall = 0x100, msg_nosignal = 0x4000;
// The kernel's message and its last byte when the queue became non-empty.
constexpr usize notify_cookie_length = 32;
constexpr u8 notify_woken_up = 1;

struct notify_start {
  sem_t registered;
  int socket;
  mqd_t queue;
  const struct sigevent *event;
  int error;
};

void *notify_helper(void *arg) {
  auto *start = static_cast<notify_start *>(arg);
  int socket = start->socket;
  void (*function)(union sigval) = start->event->sigev_notify_function;
  union sigval value = start->event->sigev_value;
  u8 cookie[notify_cookie_length] = {};
  struct sigevent registration = {};
  registration.sigev_notify = SIGEV_THREAD;
  registration.sigev_signo = socket;
  registration.sigev_value.sival_ptr = cookie;
  long r = raw_syscall(SYS_mq_notify, start->queue, &registration);
  start->error = (int)-r;
  sem_post(&start->registered);
  // `start` belongs to the caller from here on.
  if (r) return nullptr;
  pthread_detach(pthread_self());
  long n = raw_syscall(SYS_recvfrom, socket, cookie, notify_cookie_length, msg_nosignal | msg_waitall, nullptr,
                       nullptr);
  raw_syscall(SYS_close, socket);
  if (n == (long)notify_cookie_length && cookie[notify_cookie_length - 1] == notify_woken_up) function(value);
  return nullptr;
}

int notify_by_thread(mqd_t q, const struct sigevent *event) {
  long s = raw_syscall(SYS_socket, af_netlink, sock_raw | sock_cloexec, netlink_route);
  if (s < 0) return (int)finish_syscall(s);
  pthread_attr_t attr;
  if (event->sigev_notify_attributes)
    attr = *static_cast<const pthread_attr_t *>(event->sigev_notify_attributes);
  else
    pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);

  notify_start start;
  sem_init(&start.registered, 0, 0);
  start.socket = (int)s;
  start.queue = q;
  start.event = event;
  start.error = 0;
  // The helper runs with every application signal blocked (the library's own still reach it).
  u64 saved;
  block_application_signals(&saved);
  pthread_t helper;
  int e = pthread_create(&helper, &attr, notify_helper, &start);
  restore_signal_mask(&saved);
  if (e) {
    raw_syscall(SYS_close, s);
    return (int)finish_syscall(-EAGAIN);
  }
  u8 old_cancel = exchange_cancel_state(cancel_disabled);
  while (sem_wait(&start.registered)) {
  }
  exchange_cancel_state(old_cancel);
  sem_destroy(&start.registered);
  if (start.error == 0) return 0;
  raw_syscall(SYS_close, s);
  pthread_join(helper, nullptr);
  return (int)finish_syscall(-start.error);
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT int mq_notify(mqd_t q, const struct sigevent *event) {
  if (event && event->sigev_notify == SIGEV_THREAD) return notify_by_thread(q, event);
  return (int)finish_syscall(raw_syscall(SYS_mq_notify, q, event));
}
