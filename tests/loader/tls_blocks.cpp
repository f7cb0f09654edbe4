// White-box test of the TLS pieces that run-time loading uses: a module given TLS after start gets
// a block in the running thread through install_new_tls_blocks (new DTV, block congruent to its
// image, initial values), reached by __tls_get_addr and by the dynamic TLS descriptor resolver;
// reset_tls_images restores initial values.
#include "ktest.h"
#include "loader/loader.h"
#include "malloc/internal_alloc.h"

extern "C" void tlsdesc_dynamic_resolver() __attribute__((visibility("hidden")));
extern "C" void tlsdesc_static_resolver() __attribute__((visibility("hidden")));

using namespace kest;

namespace {

alignas(64) const unsigned char image[40] = "initial bytes of a run-time module";

// Calls a resolver the way TLS descriptor code does: descriptor in x0, result in x0, and checks
// that x1 and x2 (the resolver's scratch registers) survive.
long call_resolver(void *descriptor[2], bool *preserved) {
  register long x0 __asm__("x0") = (long)descriptor;
  register long x1 __asm__("x1") = 0x1111;
  register long x2 __asm__("x2") = 0x2222;
  __asm__ __volatile__("ldr x16, [x0]\n\tblr x16" : "+r"(x0), "+r"(x1), "+r"(x2) : : "x16", "x30", "memory", "cc");
  *preserved = x1 == 0x1111 && x2 == 0x2222;
  return x0;
}

}  // namespace

int main() {
  thread_descriptor *self = current_thread();
  void **old_dtv = self->dtv_pointer;
  usize old_count = (usize)old_dtv[0];

  // A module as load_module makes it at run time with one thread: record, path, spare areas.
  usize threads = 1, block_size = 100, block_align = 64;
  usize size = sizeof(loaded_module) + 16 + threads * (block_size + block_align + 8 * (tls_state.module_count + 3));
  auto *m = (loaded_module *)internal_calloc(1, size);
  KT_CHECK(m != nullptr);
  m->path_name = "librun.so";
  m->tls.init_image = image;
  m->tls.init_size = sizeof image;
  m->tls.block_size = block_size;
  m->tls.block_align = block_align;
  m->tls_index = assign_tls_offset(&m->tls, false);
  m->spare_dtv_area = (void *)align_up((uptr)(m + 1) + 16, 8);
  m->spare_tls_area = (u8 *)m->spare_dtv_area + threads * 8 * (tls_state.module_count + 1);
  KT_CHECK_EQ(m->tls_index, old_count + 1);
  loader_state.module_head = loader_state.module_tail = m;
  loader_state.run_time = 1;

  install_new_tls_blocks();
  void **dtv = self->dtv_pointer;
  KT_CHECK(dtv != old_dtv);
  KT_CHECK_EQ((usize)dtv[0], m->tls_index);
  for (usize k = 1; k <= old_count; ++k) KT_CHECK(dtv[k] == old_dtv[k]);
  auto *block = (unsigned char *)dtv[m->tls_index];
  KT_CHECK_EQ((uptr)block % 64, (uptr)image % 64);
  KT_CHECK(block >= (u8 *)m->spare_tls_area && block + block_size <= (u8 *)m + size);
  KT_CHECK_STR((const char *)block, (const char *)image);
  for (usize i = sizeof image; i < block_size; ++i) KT_CHECK_EQ(block[i], 0);

  uptr pair[2] = {m->tls_index, 5};
  KT_CHECK(__tls_get_addr(pair) == block + 5);

  tlsdesc_argument arg = {m->tls_index, 7, nullptr};
  void *descriptor[2] = {(void *)&tlsdesc_dynamic_resolver, &arg};
  bool preserved = false;
  long offset = call_resolver(descriptor, &preserved);
  KT_CHECK((unsigned char *)arch::thread_pointer() + offset == block + 7);
  KT_CHECK(preserved);
  void *static_descriptor[2] = {(void *)&tlsdesc_static_resolver, (void *)4096};
  KT_CHECK_EQ(call_resolver(static_descriptor, &preserved), 4096);
  KT_CHECK(preserved);

  block[0] = 'X';
  block[60] = 9;
  reset_tls_images();
  KT_CHECK_EQ(block[0], 'i');
  KT_CHECK_EQ(block[60], 0);
  return kt_finish();
}
