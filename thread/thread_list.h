// The list of live threads. Every thread's descriptor is on one circular, doubly linked list
// guarded by thread_list_lock; the kernel clears and wakes that word when a thread ends (its
// address is each thread's clear-child-tid address), which is how an exiting thread gives it up.
#pragma once

#include "support/types.h"

namespace kest {

extern volatile i32 thread_list_lock;

}  // namespace kest
