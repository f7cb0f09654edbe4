// Thread attributes, the process-wide defaults, and pthread_getattr_np.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/atomic.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

constexpr usize size_max = ~(usize)0;
// Upper limits for the process-wide defaults: 8 MiB of stack and 1 MiB of guard.
constexpr u32 default_stack_cap = 0x800000, default_guard_cap = 0x100000;

// 2048 <= size <= SIZE_MAX/4 + 2048, tested in one unsigned comparison.
bool bad_stack_size(usize size) { return size - 2048 > size_max / 4; }

// The zeroed fields mean joinable, inherited scheduling and no caller-supplied stack. The read
// lock keeps the two sizes consistent with each other while pthread_setattr_default_np may be
// changing them.
void fill_defaults(attr_record *a) {
  __builtin_memset(a, 0, sizeof *a);
  pthread_rwlock_rdlock(&thread_creation_lock);
  a->stack_size = current_default_stack_size();
  a->guard_size = default_guard_size;
  pthread_rwlock_unlock(&thread_creation_lock);
}

// The initial thread's stack: its top is the auxiliary vector rounded up to a page; its size is
// how far the mapping below reaches. A page that cannot grow in place into the next one (ENOMEM)
// still lies inside the stack mapping.
void main_thread_stack(uptr *top, usize *size) {
  usize page = libc_globals.page_bytes;
  uptr address = align_up((uptr)libc_globals.aux_vector, page);
  // Probes downwards one page at a time. With flags of 0 mremap may not move the page, so it fails
  // with ENOMEM while the next page is occupied, and with another error once the probed page is
  // unmapped. With 4 KiB pages and a top of 0x8000 the first probe is at 0x6000; if that gives
  // ENOMEM and 0x5000 does not, the size is 0x2000.
  usize l = page;
  while (raw_syscall(SYS_mremap, address - l - page, page, 2 * page, 0) == -ENOMEM) l += page;
  *top = address;
  *size = l;
}

}  // namespace

extern "C" {

KEST_EXPORT int pthread_attr_init(pthread_attr_t *a) {
  fill_defaults(as_record(a));
  return 0;
}

// pthread_attr_init allocates nothing, so there is nothing to release.
KEST_EXPORT int pthread_attr_destroy(pthread_attr_t *) { return 0; }

KEST_EXPORT int pthread_attr_getdetachstate(const pthread_attr_t *a, int *state) {
  *state = as_record(a)->detached;
  return 0;
}

KEST_EXPORT int pthread_attr_setdetachstate(pthread_attr_t *a, int state) {
  // The unsigned cast rejects negative values in the same comparison: -1 becomes 4294967295.
  if ((unsigned)state > 1) return EINVAL;
  as_record(a)->detached = state;
  return 0;
}

KEST_EXPORT int pthread_attr_getguardsize(const pthread_attr_t *__restrict a, size_t *__restrict size) {
  *size = as_record(a)->guard_size;
  return 0;
}

KEST_EXPORT int pthread_attr_setguardsize(pthread_attr_t *a, size_t size) {
  // With stack sizes limited to about a quarter of the address range, this limit keeps the sum of
  // stack and guard from overflowing.
  if (size > size_max / 8) return EINVAL;
  as_record(a)->guard_size = size;
  return 0;
}

KEST_EXPORT int pthread_attr_getinheritsched(const pthread_attr_t *__restrict a, int *__restrict inherit) {
  *inherit = as_record(a)->explicit_sched;
  return 0;
}

KEST_EXPORT int pthread_attr_setinheritsched(pthread_attr_t *a, int inherit) {
  if ((unsigned)inherit > 1) return EINVAL;
  // Stores 1 for explicit scheduling and 0 for inherited, so a zeroed record inherits.
  as_record(a)->explicit_sched = inherit;
  return 0;
}

KEST_EXPORT int pthread_attr_getschedparam(const pthread_attr_t *__restrict a, struct sched_param *__restrict p) {
  p->sched_priority = as_record(a)->sched_priority;
  return 0;
}

KEST_EXPORT int pthread_attr_setschedparam(pthread_attr_t *__restrict a, const struct sched_param *__restrict p) {
  as_record(a)->sched_priority = p->sched_priority;
  return 0;
}

KEST_EXPORT int pthread_attr_getschedpolicy(const pthread_attr_t *__restrict a, int *__restrict policy) {
  *policy = as_record(a)->sched_policy;
  return 0;
}

KEST_EXPORT int pthread_attr_setschedpolicy(pthread_attr_t *a, int policy) {
  as_record(a)->sched_policy = policy;
  return 0;
}

KEST_EXPORT int pthread_attr_getscope(const pthread_attr_t *__restrict, int *__restrict scope) {
  *scope = PTHREAD_SCOPE_SYSTEM;
  return 0;
}

KEST_EXPORT int pthread_attr_setscope(pthread_attr_t *, int scope) {
  // Linux threads compete system-wide. Process scope is a valid value that is not supported, hence
  // ENOTSUP; anything else is EINVAL.
  if (scope == PTHREAD_SCOPE_SYSTEM) return 0;
  return scope == PTHREAD_SCOPE_PROCESS ? ENOTSUP : EINVAL;
}

KEST_EXPORT int pthread_attr_getstack(const pthread_attr_t *__restrict a, void **__restrict address,
                                      size_t *__restrict size) {
  const attr_record *r = as_record(a);
  // The record keeps the top of the stack, not its base, and zero means no stack was set. The base
  // is computed by subtracting the size.
  if (!r->stack_address) return EINVAL;
  *address = (void *)(r->stack_address - r->stack_size);
  *size = r->stack_size;
  return 0;
}

KEST_EXPORT int pthread_attr_setstack(pthread_attr_t *a, void *address, size_t size) {
  // A size below 2048 wraps around in the helper's subtraction and so fails the same test as one
  // that is too large.
  if (bad_stack_size(size)) return EINVAL;
  attr_record *r = as_record(a);
  r->stack_size = size;
  // For address 0x10000 and size 0x4000 this stores 0x14000, from which pthread_attr_getstack
  // recovers 0x10000.
  r->stack_address = (uptr)address + size;
  return 0;
}

KEST_EXPORT int pthread_attr_getstacksize(const pthread_attr_t *__restrict a, size_t *__restrict size) {
  *size = as_record(a)->stack_size;
  return 0;
}

KEST_EXPORT int pthread_attr_setstacksize(pthread_attr_t *a, size_t size) {
  if (bad_stack_size(size)) return EINVAL;
  attr_record *r = as_record(a);
  r->stack_size = size;
  // Forgets any stack set earlier: its recorded top combined with a new size would describe a
  // different base.
  r->stack_address = 0;
  return 0;
}

KEST_EXPORT int pthread_getattr_default_np(pthread_attr_t *a) {
  fill_defaults(as_record(a));
  return 0;
}

KEST_EXPORT int pthread_setattr_default_np(const pthread_attr_t *a) {
  // Works on a copy with both sizes blanked. Any other nonzero byte, padding included, is refused,
  // so only stack and guard size can become defaults.
  attr_record rest = *as_record(a);
  usize stack = rest.stack_size, guard = rest.guard_size;
  rest.stack_size = 0;
  rest.guard_size = 0;
  const u8 *bytes = reinterpret_cast<const u8 *>(&rest);
  for (usize i = 0; i < sizeof rest; ++i)
    if (bytes[i]) return EINVAL;
  // Clamps before narrowing to 32 bits, so a large request is not truncated: 16 MiB becomes 8 MiB.
  u32 new_stack = stack < default_stack_cap ? (u32)stack : default_stack_cap;
  u32 new_guard = guard < default_guard_cap ? (u32)guard : default_guard_cap;
  pthread_rwlock_wrlock(&thread_creation_lock);
  // Defaults only grow. A smaller request still returns 0 but leaves the current value in place.
  if (new_stack > default_stack_size) default_stack_size = new_stack;
  if (new_guard > default_guard_size) default_guard_size = new_guard;
  pthread_rwlock_unlock(&thread_creation_lock);
  return 0;
}

KEST_EXPORT int pthread_getattr_np(pthread_t thread, pthread_attr_t *a) {
  auto *t = reinterpret_cast<thread_descriptor *>(thread);
  attr_record *r = as_record(a);
  // Fields not filled below, such as the scheduling policy and priority, are therefore reported as
  // 0.
  __builtin_memset(r, 0, sizeof *r);
  // Relies on the order of the join states: every state above join_joinable counts as detached.
  r->detached = atomic_load(&t->join_state) > join_joinable;
  r->guard_size = t->guard_length;
  // A descriptor without a recorded stack top is taken as the initial thread, whose stack is
  // measured instead. Both branches store the top, as pthread_attr_getstack expects.
  if (t->stack_top) {
    r->stack_address = (uptr)t->stack_top;
    r->stack_size = t->stack_length;
  } else {
    main_thread_stack(&r->stack_address, &r->stack_size);
  }
  return 0;
}

}
