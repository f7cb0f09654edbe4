// The pure half of the allocator: validation of a returned pointer, placement of a slot's header,
// the size bookkeeping at the end of a slot and the sizing of new slabs. Nothing here makes a
// system call or touches the allocator's state.
#include "malloc/allocator.h"
#include "runtime/force_crash.h"

namespace kest {

namespace {

inline u32 load_mask(const u32 *m) { return __atomic_load_n(m, __ATOMIC_RELAXED); }

}  // namespace

slab_descriptor *lookup_descriptor_checked(void *pointer, u64 check_value) {
  u8 *p = static_cast<u8 *>(pointer);
  if ((uptr)p % unit_bytes) force_crash();

  usize offset = header_unit_offset(p);
  if (header_wide_flag(p)) {
    if (offset != 0) force_crash();
    offset = header_wide_offset(p);
    if (offset < 0x10000) force_crash();
  }

  u8 *base = p - unit_bytes * offset - slab_header_bytes;
  auto *g = *reinterpret_cast<slab_descriptor **>(base);
  if (g->slab != base) force_crash();

  u32 index = header_slot_index(p);
  if (index > g->top_index) force_crash();
  u32 bit = 1u << index;
  if ((load_mask(&g->ready_mask) | load_mask(&g->returned_mask)) & bit) force_crash();

  auto *page = reinterpret_cast<const descriptor_page *>((uptr)g & ~(uptr)(descriptor_page_bytes - 1));
  if (page->check_value != check_value) force_crash();

  if (g->class_index < size_class_count) {
    usize units = size_class_table[g->class_index];
    if (offset < units * index || offset >= units * (index + 1)) force_crash();
  } else if (g->class_index != direct_map_class) {
    force_crash();
  }
  if (g->map_pages && offset > g->map_pages * 256 - 1) force_crash();
  return g;
}

void record_nominal_size(u8 *p, u8 *end, usize n) {
  usize r = (usize)(end - p) - n;
  if (r) end[-(isize)r] = 0;
  u8 code;
  if (r >= 5) {
    *reinterpret_cast<u32 *>(end - 4) = (u32)r;
    end[-5] = 0;
    code = tail_code_long;
  } else {
    code = (u8)r;
  }
  header_index_byte(p) = (u8)((header_index_byte(p) & 31) | (code << 5));
}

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

u8 *place_slot(slab_descriptor *g, u32 index, usize n, u32 counter) {
  usize stride = slab_stride(g);
  usize slack = (stride - 4 - n) / unit_bytes;
  u8 *storage = slab_storage(g);
  u8 *s = storage + index * stride;
  u8 *end = s + stride - 4;

  // Each use of a slot starts one unit further in than the last (wrapping within the slack), so a
  // stale pointer into a reused slot rarely meets a valid header.
  usize d = header_index_byte(s) ? (usize)header_unit_offset(s) + 1 : counter;
  d %= 256;
  if (header_wide_flag(s) != 0) force_crash();
  if (d > slack) {
    usize m = slack;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m &= 0xFF;
    d &= m;
    if (d > slack) d -= slack + 1;
    if (d > slack) force_crash();
  }

  u8 *p = s;
  if (d) {
    header_unit_offset(s) = (u16)d;
    header_index_byte(s) = slot_start_marker;
    p = s + unit_bytes * d;
    header_wide_flag(p) = 0;
  }
  header_unit_offset(p) = (u16)((usize)(p - storage) / unit_bytes);
  header_index_byte(p) = (u8)index;
  record_nominal_size(p, end, n);
  return p;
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
