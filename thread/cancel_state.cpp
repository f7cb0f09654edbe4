// The cancellation state and type, pthread_testcancel and the cleanup-handler chain.
//
// These need no signal: the state lives in the thread descriptor, and pthread_exit runs the
// remaining cleanup records. Delivering a request to another thread (pthread_cancel, the
// cancellation signal and the cancellable system-call window) builds on them.
#include <errno.h>

#include "runtime/cancellable_syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

extern "C" {

KEST_EXPORT int pthread_setcancelstate(int state, int *old) {
  if ((unsigned)state > cancel_masked) return EINVAL;
  u8 previous = exchange_cancel_state((u8)state);
  if (old) *old = previous;
  return 0;
}

KEST_EXPORT int pthread_setcanceltype(int type, int *old) {
  if ((unsigned)type > 1) return EINVAL;
  thread_descriptor *self = current_thread();
  if (old) *old = self->cancel_async;
  self->cancel_async = (u8)type;
  if (type) pthread_testcancel();
  return 0;
}

KEST_EXPORT void pthread_testcancel(void) {
  thread_descriptor *self = current_thread();
  // A request comes only from pthread_cancel, which defines end_cancelled_thread.
  if (atomic_load(&self->cancel_requested) && self->cancel_state == cancel_enabled && end_cancelled_thread)
    end_cancelled_thread();
}

KEST_EXPORT void _pthread_cleanup_push(struct __kest_cleanup *record, void (*function)(void *), void *argument) {
  push_cleanup(reinterpret_cast<cleanup_record *>(record), function, argument);
}

KEST_EXPORT void _pthread_cleanup_pop(struct __kest_cleanup *record, int run) {
  pop_cleanup(reinterpret_cast<cleanup_record *>(record), run != 0);
}

}
