// Constructor queues and finalisation: modules are constructed dependencies first (a depth-first
// post-order over the direct dependencies) and finalised in the reverse of the order in which
// their constructors started.
#include "loader/loader.h"
#include "loader/startup.h"
#include "malloc/internal_alloc.h"
#include "runtime/futex.h"

namespace kest {

namespace {

using init_function = void (*)(int, char **, char **);
using fini_function = void (*)();

// Waits for a change of the construction state; called and returns with constructor_lock held.
void wait_for_construction() {
  // The sequence is sampled while the lock is still held, so a constructor that finishes between
  // the release and the wait changes the value, and the futex wait returns at once instead of
  // missing the wake. The wait may also return early, so callers test their condition again in a
  // loop.
  i32 seen = loader_state.constructor_sequence;
  ++loader_state.constructor_waiters;
  internal_lock_release(&loader_state.constructor_lock);
  futex_wait_once(&loader_state.constructor_sequence, seen, 1);
  internal_lock_acquire(&loader_state.constructor_lock);
  --loader_state.constructor_waiters;
}

// A module under construction by the calling thread does not count, or a constructor that loads
// further modules would wait for itself.
bool built_by_other_thread(const loaded_module *m, const thread_descriptor *self) {
  return m->constructing_thread && m->constructing_thread != self;
}

}  // namespace

// Returns a null-terminated queue, or null when only listing or after an error; run_constructors
// dereferences its argument at once, so null must not reach it.
loaded_module **order_constructors(loaded_module *m) {
  if (loader_state.list_only) return nullptr;
  usize count = 0;
  if (m->closure_built) {
    for (loaded_module **d = m->dependency_list; *d; ++d) (*d)->visit_mark = 0, ++count;
    m->visit_mark = 0;
    ++count;
  } else {
    // Without a closure the reachable set is unknown, so all loaded modules are counted as an
    // upper bound.
    for (loaded_module *p = loader_state.module_head; p; p = p->next_loaded) p->visit_mark = 0, ++count;
  }
  usize size = count + 1;
  loaded_module **queue;
  if (m == loader_state.module_head && size <= 4) {
    queue = loader_state.builtin_ctor_queue;
  } else {
    queue = (loaded_module **)internal_calloc(size, sizeof(loaded_module *));
    if (!queue) {
      loader_error("Error allocating constructor queue: %m\n");
      return nullptr;
    }
  }

  // One array serves as the output queue (from the front) and the explicit stack (from the back).
  usize queued = 0, top = size;
  // Marking keeps each module in the array at most once, as output or on the stack, so the two
  // ends cannot collide and a slot remains for the terminator. If m needs A and B, and A needs B,
  // the result is B, A, m.
  queue[--top] = m;
  m->dependency_cursor = 0;
  m->visit_mark = 1;
  while (top < size) {
    loaded_module *p = queue[top++];
    while (p->dependency_cursor < p->direct_dependency_count) {
      loaded_module *dep = p->dependency_list[p->dependency_cursor];
      // Skips finished dependencies and those still on the stack, which is what ends a cycle.
      if (dep->visit_mark) {
        ++p->dependency_cursor;
        continue;
      }
      queue[--top] = p;
      p = dep;
      p->dependency_cursor = 0;
      p->visit_mark = 1;
    }
    queue[queued++] = p;
  }
  queue[queued] = nullptr;
  for (usize i = 0; i < queued; ++i) queue[i]->visit_mark = 0;

  // A module whose constructor was running in a thread that did not survive fork never finishes.
  for (usize i = 0; i < queued; ++i)
    if (queue[i]->constructing_thread && queue[i]->constructing_thread->kernel_tid < 0) {
      // Read before the queue is freed, since the module is reached through it.
      const char *name = queue[i]->path_name;
      if (queue != loader_state.builtin_ctor_queue) internal_free(queue);
      loader_error("State of %s is inconsistent due to multithreaded fork\n", name);
      return nullptr;
    }
  return queue;
}

void run_constructors(loaded_module **queue, int argc, char **argv, char **envp) {
  thread_descriptor *self = current_thread();
  internal_lock_acquire(&loader_state.constructor_lock);
  for (; *queue; ++queue) {
    loaded_module *m = *queue;
    while (built_by_other_thread(m, self) || loader_state.shutting_down) wait_for_construction();
    // Either already constructed, or this thread is inside its constructor further up the stack.
    if (m->constructing_thread || m->is_constructed) continue;
    m->constructing_thread = self;
    if (m->has_finalizers) {
      m->next_to_finalize = loader_state.finalize_head;
      loader_state.finalize_head = m;
    }
    // Constructors run unlocked, so they can load modules themselves.
    internal_lock_release(&loader_state.constructor_lock);
    auto *f = (init_function *)m->init_array;
    for (usize i = 0, n = f ? m->init_count : 0; i < n; ++i) f[i](argc, argv, envp);
    internal_lock_acquire(&loader_state.constructor_lock);
    m->constructing_thread = nullptr;
    m->is_constructed = 1;
    __atomic_add_fetch(&loader_state.constructor_sequence, 1, __ATOMIC_SEQ_CST);
    // Waiters may be waiting for different modules, so all are woken to check again.
    if (loader_state.constructor_waiters) futex_wake(&loader_state.constructor_sequence, int_max, 1);
  }
  internal_lock_release(&loader_state.constructor_lock);
}

void finalize_modules() {
  thread_descriptor *self = current_thread();
  internal_lock_acquire(&loader_state.module_lock);
  internal_lock_acquire(&loader_state.constructor_lock);
  // Waiting below drops constructor_lock for a while; this flag holds back other constructors
  // meanwhile.
  loader_state.shutting_down = 1;
  internal_lock_release(&loader_state.module_lock);
  // constructor_lock stays held: no constructor starts after this point.
  for (loaded_module *m = loader_state.finalize_head; m; m = m->next_to_finalize) {
    while (built_by_other_thread(m, self)) wait_for_construction();
    if (!m->is_constructed || !m->fini_array) continue;
    auto *f = (fini_function *)m->fini_array;
    // Runs last to first: with three entries, f[2], f[1], f[0].
    for (usize n = m->fini_count; n > 0; --n) f[n - 1]();
  }
}

void loader_fork_hook(int phase) {
  if (phase < 0) {
    // Same lock order as finalize_modules, so the two cannot deadlock.
    internal_lock_acquire(&loader_state.module_lock);
    internal_lock_acquire(&loader_state.constructor_lock);
  } else {
    internal_lock_release(&loader_state.constructor_lock);
    internal_lock_release(&loader_state.module_lock);
  }
}

}  // namespace kest
