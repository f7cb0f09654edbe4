// Giving every running thread the TLS blocks of modules loaded at run time.
#include "loader/loader.h"
#include "loader/memory.h"
#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/atomic.h"
#include "thread/thread_list.h"

namespace kest {

namespace {

constexpr long membarrier_private_expedited = 8, membarrier_register_private_expedited = 16;

loaded_module *owner_of(tls_module *t) {
  return (loaded_module *)((u8 *)t - __builtin_offsetof(loaded_module, tls));
}

void process_wide_barrier() {
  static constinit bool registered = false;
  if (!registered) {
    raw_syscall(SYS_membarrier, membarrier_register_private_expedited, 0);
    registered = true;
  }
  raw_syscall(SYS_membarrier, membarrier_private_expedited, 0);
}

}  // namespace

void install_new_tls_blocks() {
  u64 old_mask;
  block_application_signals(&old_mask);
  lock_thread_list();

  thread_descriptor *self = current_thread();
  usize old_count = (usize)self->dtv_pointer[0];
  usize count = tls_state.module_count;
  loaded_module *last = owner_of(tls_state.tail);
  auto *dtvs = (void **)last->spare_dtv_area;

  usize j = 0;
  thread_descriptor *t = self;
  do {
    void **dtv = dtvs + j * (count + 1);
    ldmem::copy(dtv, t->dtv_pointer, (old_count + 1) * sizeof(void *));
    dtv[0] = (void *)count;
    t = t->list_next;
    ++j;
  } while (t != self);
  usize threads = j;

  for (loaded_module *m = loader_state.module_head; m; m = m->next_loaded) {
    if (m->tls_index <= old_count) continue;
    u8 *p = (u8 *)m->spare_tls_area;
    uptr align = m->tls.block_align ? m->tls.block_align : 1;
    for (j = 0; j < threads; ++j, p += m->tls.block_size + m->tls.block_align) {
      // The first address at or after p congruent to the image modulo the alignment.
      u8 *block = p + (((uptr)m->tls.init_image - (uptr)p) & (align - 1));
      ldmem::copy(block, m->tls.init_image, m->tls.init_size);
      dtvs[j * (count + 1) + m->tls_index] = block;
    }
    if (m->tls_index == count) break;
  }

  // Every thread must see the new vectors' contents before the pointers to them: the stores are
  // ordered here, and the barrier orders them for the other processors too.
  memory_barrier();
  process_wide_barrier();
  j = 0;
  t = self;
  do {
    t->dtv_pointer = dtvs + j * (count + 1);
    t = t->list_next;
    ++j;
  } while (t != self);

  unlock_thread_list();
  restore_signal_mask(&old_mask);
}

}  // namespace kest
