// The three-state lock of condition-variable lists, hand-offs and private barriers:
// 0 free, 1 held, 2 held with possible sleepers.
#include "runtime/futex.h"
#include "support/atomic.h"
#include "thread/thread.h"

namespace kest {

void three_state_lock(volatile i32 *word) {
  i32 seen = atomic_cas<i32>(word, 0, 1);
  if (seen == 0) return;
  // From now on take it only as "held with sleepers": we cannot know whether others sleep too.
  if (seen != 2) seen = atomic_exchange<i32>(word, 2);
  while (seen != 0) {
    futex_wait_once(word, 2, futex_private);
    seen = atomic_exchange<i32>(word, 2);
  }
}

void three_state_unlock(volatile i32 *word) {
  if (atomic_exchange<i32>(word, 0) == 2) futex_wake(word, 1, futex_private);
}

}  // namespace kest
