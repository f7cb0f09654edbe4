// The list of live threads. Every thread's descriptor is on one circular, doubly linked list
// guarded by thread_list_lock; the kernel clears and wakes that word when a thread ends (its
// address is each thread's clear-child-tid address), which is how an exiting thread gives it up.
#pragma once

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

extern volatile i32 thread_list_lock;

// Recursive for its owner; callers block application signals first. The kernel releases the word
// when the thread holding it ends, so waits and wakes on it are process-shared.
void lock_thread_list();
void unlock_thread_list();
// Returns once the holder seen at the call has given the lock up (or, for an exiting thread, the
// kernel has released it on the thread's behalf).
void wait_thread_list_free();

}  // namespace kest

#pragma GCC visibility pop
