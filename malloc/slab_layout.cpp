// The pure half of the allocator that is not inline in allocator.h (validation of a returned
// pointer and placement of a slot's header are, for the fast paths): the validating read of an
// allocation's size and the sizing of new slabs. Nothing here makes a system call or touches the
// allocator's state.
#include "malloc/allocator.h"
#include "runtime/force_crash.h"

namespace kest {

usize read_nominal_size(u8 *p, u8 *end) {
  usize code = header_tail_code(p), r;
  if (code >= tail_code_long) {
    if (code != tail_code_long) force_crash();
    r = *reinterpret_cast<const u32 *>(end - 4);
    if (r < 5 || end[-5] != 0) force_crash();
  } else {
    r = code;
  }
  if ((usize)(end - p) < r) force_crash();
  if (end[-(isize)r] != 0 || end[0] != 0) force_crash();
  return (usize)(end - p) - r;
}

u32 initial_slot_count(u32 c, usize usage, usize page, bool bouncing) {
  usize slot = class_slot_bytes(c);
  u32 count;
  if (c < 9) {
    const u8 *counts = small_class_counts[c];
    count = usage >= 4u * counts[0] ? counts[0] : usage >= 4u * counts[1] ? counts[1] : counts[2];
  } else {
    count = medium_class_counts[c % 4];
    while (!bouncing && count % 2 == 0 && 4 * count > usage) count /= 2;
    // Slot offsets must fit in 16 bits of units.
    while (slot * count >= 1048576) count /= 2;
  }
  if (count == 1 && slot + slab_header_bytes <= page / 2) count = 2;
  return count;
}

slab_plan plan_mapped_slab(u32 c, u32 count, usize usage, usize request, usize page, bool bouncing) {
  usize slot = class_slot_bytes(c);
  if (!bouncing && 4 * count > usage) {
    usize bytes = slot * count;
    u32 reduced = count;
    switch (c % 4) {
      case 1:
        if (bytes > 8 * page) reduced = 2;
        break;
      case 2:
        if (bytes > 4 * page) reduced = 3;
        break;
      case 0:
        if (bytes > 8 * page) reduced = 3;
        else if (bytes > 2 * page) reduced = 5;
        break;
      default:
        break;
    }
    if (reduced < count) count = reduced;
  }
  usize needed = align_up(slot * count + slab_header_bytes, page);
  if (!bouncing && count <= 7) {
    // A lone large request in a class with little use gets a slab just big enough for it.
    usize q = align_up(request + 20, page);
    if (q < slot + slab_header_bytes || (q >= 4 * page && 2 * count > usage)) return {1, q};
  }
  return {count, needed};
}

u32 activation_count(u32 active_limit, usize slot_bytes, u32 top_index) {
  u32 count = active_limit + 2;
  usize span = slab_header_bytes + count * slot_bytes;
  while ((span ^ (span + slot_bytes - 1)) < 4096 && count <= top_index) {
    ++count;
    span += slot_bytes;
  }
  if (count > top_index + 1) count = top_index + 1;
  return count;
}

}  // namespace kest
