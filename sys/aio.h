// Private declarations of asynchronous I/O, for close and fork.
#pragma once

#include "support/types.h"

namespace kest {

// How many descriptor queues exist: 0 while no request is in flight, so close can skip the rest.
extern volatile i32 aio_queue_count;

// Cancels the descriptor's requests, waiting for those that cannot be cancelled; errno is kept.
void cancel_descriptor_requests(int fd);

// phase < 0: before fork; 0: after, in the parent; > 0: after, in the child, which abandons the
// parent's queues.
void aio_fork_hook(int phase);

}  // namespace kest
