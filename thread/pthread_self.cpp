// pthread_self, pthread_equal (and their C11 names thrd_current, thrd_equal) and gettid.
#include <threads.h>
#include <unistd.h>

#include "support/export.h"
#include "thread/thread.h"

#undef pthread_equal

using namespace kest;

extern "C" {

KEST_EXPORT pthread_t pthread_self(void) { return (pthread_t)current_thread(); }

KEST_EXPORT int pthread_equal(pthread_t a, pthread_t b) { return a == b; }

// The C11 names are the same functions.
KEST_ALIAS(pthread_self, thrd_current);
KEST_ALIAS(pthread_equal, thrd_equal);

KEST_EXPORT pid_t gettid(void) { return current_thread()->kernel_tid; }

}
