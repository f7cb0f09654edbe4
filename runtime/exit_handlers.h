// The handlers of atexit and __cxa_atexit (atexit.cpp) as exit and fork see them.
#pragma once

#include "runtime/internal_lock.h"

namespace kest {

// Guards the handler chain; exit keeps it, so registrations after the walk block for good.
extern internal_lock exit_handler_lock;

// Runs the handlers newest first and returns with the lock held. Weak: a statically linked
// program without atexit and __cxa_atexit has no handlers and does not carry the store.
void run_exit_handlers() __attribute__((weak));

}  // namespace kest
