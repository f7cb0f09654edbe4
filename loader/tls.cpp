// Static TLS layout shared by the static start-up, the loader and thread creation.
#include "loader/tls.h"

#include "loader/memory.h"

namespace kest {

// Gives each TLS module a fixed distance from the thread pointer and builds thread areas from
// those offsets. Modules are assigned first, recompute_tls_size then publishes the totals, and
// copy_tls_images relies on them. List order matches the module IDs, which index the vector.
constinit tls_counters tls_state = {0, 16, 8, 0, nullptr};
alignas(8) constinit u8 builtin_tls_area[builtin_tls_bytes] = {};

usize assign_tls_offset(tls_module *m, bool is_program) {
  usize align = m->block_align ? m->block_align : 1;
  uptr image = (uptr)m->init_image;
  // Place the block at an address congruent to its image modulo its alignment, given a thread
  // pointer aligned to tls_max_align.
  usize base = is_program ? 16 : tls_state.tls_end_offset;
  // With base 16, image 0x1008 and alignment 64, the added padding is 56 and the offset 72; both
  // 72 and 0x1008 leave 8 modulo 64.
  m->tp_offset = base + ((image - base) & (align - 1));
  tls_state.tls_end_offset = m->tp_offset + m->block_size;
  if (align > tls_state.tls_max_align) tls_state.tls_max_align = align;
  m->next_module = nullptr;
  if (tls_state.tail)
    tls_state.tail->next_module = m;
  else
    libc_globals.tls_module_list = m;
  tls_state.tail = m;
  return ++tls_state.module_count;
}

void recompute_tls_size() {
  usize count = tls_state.module_count, align = tls_state.tls_max_align;
  libc_globals.tls_module_count = count;
  libc_globals.static_tls_align = align;
  libc_globals.static_tls_size =
      align_up(8 * (count + 1) + tls_state.tls_end_offset + sizeof(thread_descriptor) + 2 * align, align);
}

thread_descriptor *copy_tls_images(void *area) {
  uptr base = (uptr)area;
  usize align = libc_globals.static_tls_align;
  void **dtv = (void **)(base + libc_globals.static_tls_size - 8 * (libc_globals.tls_module_count + 1));
  // Aligns the thread pointer, which follows the descriptor, rather than the descriptor itself.
  uptr pad = (0 - (base + sizeof(thread_descriptor))) & (align - 1);
  auto *td = (thread_descriptor *)(base + pad);
  u8 *tp = (u8 *)(td + 1);
  usize k = 1;
  for (auto *m = (tls_module *)libc_globals.tls_module_list; m; m = m->next_module, ++k) {
    u8 *block = tp + m->tp_offset;
    dtv[k] = block;
    // Copies only the initialised part; the rest relies on the area being zeroed already.
    ldmem::copy(block, m->init_image, m->init_size);
  }
  dtv[0] = (void *)libc_globals.tls_module_count;
  td->dtv_pointer = dtv;
  return td;
}

void reset_tls_images() {
  void **dtv = current_thread()->dtv_pointer;
  usize count = (usize)dtv[0], k = 1;
  // A thread's vector may cover fewer modules than the list holds, so its own count bounds the
  // walk.
  for (auto *m = (tls_module *)libc_globals.tls_module_list; m && k <= count; m = m->next_module, ++k) {
    u8 *block = (u8 *)dtv[k];
    ldmem::copy(block, m->init_image, m->init_size);
    ldmem::zero(block + m->init_size, m->block_size - m->init_size);
  }
}

}  // namespace kest
