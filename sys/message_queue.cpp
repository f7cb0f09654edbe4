// POSIX message queues: names lose one leading slash, the timed send and receive are cancellation
// points, and the untimed forms are them with no time-out.
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <stdarg.h>
#include <unistd.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

namespace {

const char *queue_name(const char *name) { return *name == '/' ? name + 1 : name; }

}  // namespace

extern "C" {

// The mode and attributes are read only when the queue may be created.
KEST_EXPORT mqd_t mq_open(const char *name, int flags, ...) {
  unsigned mode = 0;
  struct mq_attr *attr = nullptr;
  if (flags & O_CREAT) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, unsigned);
    attr = va_arg(ap, struct mq_attr *);
    va_end(ap);
  }
  return (mqd_t)finish_syscall(raw_syscall(SYS_mq_open, queue_name(name), flags, mode, attr));
}

KEST_EXPORT int mq_close(mqd_t q) { return close(q); }

// The kernel answers EPERM where POSIX has EACCES.
KEST_EXPORT int mq_unlink(const char *name) {
  long r = raw_syscall(SYS_mq_unlink, queue_name(name));
  return (int)finish_syscall(r == -EPERM ? -EACCES : r);
}

KEST_EXPORT int mq_timedsend(mqd_t q, const char *message, size_t size, unsigned priority,
                             const struct timespec *deadline) {
  return (int)finish_syscall(cancellable(SYS_mq_timedsend, q, message, size, priority, deadline));
}

KEST_EXPORT int mq_send(mqd_t q, const char *message, size_t size, unsigned priority) {
  return mq_timedsend(q, message, size, priority, nullptr);
}

KEST_EXPORT ssize_t mq_timedreceive(mqd_t q, char *__restrict message, size_t size, unsigned *__restrict priority,
                                    const struct timespec *__restrict deadline) {
  return finish_syscall(cancellable(SYS_mq_timedreceive, q, message, size, priority, deadline));
}

KEST_EXPORT ssize_t mq_receive(mqd_t q, char *message, size_t size, unsigned *priority) {
  return mq_timedreceive(q, message, size, priority, nullptr);
}

KEST_EXPORT int mq_setattr(mqd_t q, const struct mq_attr *__restrict attr, struct mq_attr *__restrict old) {
  return (int)finish_syscall(raw_syscall(SYS_mq_getsetattr, q, attr, old));
}

KEST_EXPORT int mq_getattr(mqd_t q, struct mq_attr *attr) { return mq_setattr(q, nullptr, attr); }

}
