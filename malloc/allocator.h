// The allocator's records: size classes, slabs, the in-band slot header and the out-of-band slab
// descriptors that live on their own descriptor pages.
//
// Memory is handed out from slabs, each a run of equally sized slots. All bookkeeping that a buffer
// overflow must not be able to rewrite (which slots are free, where a slab starts, how large it is)
// lives in a slab_descriptor on a separate descriptor_page; the 4 bytes in front of every returned
// pointer only lead back to it and are checked against it before anything is trusted. Any
// inconsistency ends the process through force_crash.
//
// The pure parts (size classes, header placement and validation, slab sizing) make no system call
// and are compiled for the host tests as well.
#pragma once

#include "runtime/force_crash.h"
#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// ---- Constants ----------------------------------------------------------------------------------

inline constexpr usize unit_bytes = 16;           // slot granularity and alignment of every pointer
inline constexpr usize slab_header_bytes = 16;    // in front of a slab's slot storage
inline constexpr u32 size_class_count = 48;       // classes 0..47
inline constexpr u32 direct_map_class = 63;       // an allocation with a mapping of its own
inline constexpr usize direct_map_threshold = 131051;
inline constexpr usize largest_request = 0x7FFFFFFFFFFFEFFEul;
inline constexpr usize descriptor_page_bytes = 4096;
inline constexpr u32 descriptors_per_page = 101;
inline constexpr u32 max_slots_per_slab = 32;

// Index byte values of the in-band header.
inline constexpr u8 freed_index_byte = 0xFF;        // a freed slot: index 31, tail code 7, offset 0
inline constexpr u8 slot_start_marker = 0xE0;       // tail code 7, index 0: the user area was displaced
inline constexpr u8 tail_code_long = 5;             // the reserved count is stored as 32 bits at end - 4
inline constexpr u8 tail_code_nested = 6;           // the slot holds a nested slab
inline constexpr u8 tail_code_displaced = 7;

// Slot size of each class in units.
inline constexpr u16 size_class_table[size_class_count] = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   12,   15,   18,   20,   25,   31,
    36,   42,   50,   63,   72,   84,   102,  127,  146,  170,  204,  255,  292,  340,  409,  511,
    584,  682,  818,  1023, 1169, 1364, 1637, 2047, 2340, 2730, 3276, 4095, 4680, 5460, 6552, 8191};

inline constexpr usize class_slot_bytes(u32 c) { return unit_bytes * size_class_table[c]; }

// The smallest class whose slot holds n bytes plus the 4-byte header; n is at most
// direct_map_threshold. No loop: small sizes divide, larger ones compare against two table entries
// inside the group of four classes that the highest bit of the size selects.
constexpr u32 class_for_size(usize n) {
  if (n + 3 < 160) return (u32)((n + 3) / 16);
  usize e = (n + 3) / 16 + 1;
  u32 k = 63 - (u32)__builtin_clzl(e);
  u32 base = 4 * (k - 1);
  u32 c = e > size_class_table[base + 1] ? base + 2 : base;
  if (e > size_class_table[c]) ++c;
  return c;
}

// ---- Records ------------------------------------------------------------------------------------

struct slab_descriptor {
  slab_descriptor *prev;  // circular list: the class's current list or the spare list; null if on none
  slab_descriptor *next;
  u8 *slab;
  u32 ready_mask;     // slots that may be handed out now (changed under the allocator lock only)
  u32 returned_mask;  // freed or never activated, not yet ready (compare-and-swap, also without the lock)
  u64 top_index : 5;  // slot count - 1
  u64 releasable : 1;
  u64 class_index : 6;
  u64 map_pages : 52;  // length of the slab's own mapping in 4096-byte pages; 0 if nested or donated
};
static_assert(sizeof(slab_descriptor) == 40);

struct descriptor_page {
  u64 check_value;
  descriptor_page *next;
  u32 record_count;
  u32 unused;
  slab_descriptor records[descriptors_per_page];
};
static_assert(sizeof(descriptor_page) <= descriptor_page_bytes);
static_assert(__builtin_offsetof(descriptor_page, records) == 24);

inline constexpr u32 full_mask(u32 top_index) { return (u32)((2ull << top_index) - 1); }
inline constexpr u32 mask_up_to(u32 index) { return full_mask(index); }

// Bytes from one slot to the next: the class's slot size, except for a slab with one slot and a
// mapping of its own, whose single slot fills the mapping.
inline usize slab_stride(const slab_descriptor *g) {
  if (g->top_index == 0 && g->map_pages) return g->map_pages * 4096 - slab_header_bytes;
  return class_slot_bytes(g->class_index);
}

inline u8 *slab_storage(const slab_descriptor *g) { return g->slab + slab_header_bytes; }

// active_limit lives in the slab header (low 5 bits of byte 8); the high bits are left as found.
inline u32 slab_active_limit(const u8 *slab) { return slab[8] & 31; }
inline void set_slab_active_limit(u8 *slab, u32 limit) { slab[8] = (u8)((slab[8] & 0xE0) | limit); }

// ---- In-band slot header ------------------------------------------------------------------------
// p - 8: wide unit offset (32 bits, only when the wide flag is set)
// p - 4: wide flag; p - 3: slot index (low 5 bits) and tail code (high 3); p - 2: unit offset (16 bits)

inline u8 &header_wide_flag(u8 *p) { return p[-4]; }
inline u8 &header_index_byte(u8 *p) { return p[-3]; }
inline u16 &header_unit_offset(u8 *p) { return *reinterpret_cast<u16 *>(p - 2); }
inline u32 &header_wide_offset(u8 *p) { return *reinterpret_cast<u32 *>(p - 8); }
inline u32 header_slot_index(u8 *p) { return p[-3] & 31; }
inline u32 header_tail_code(u8 *p) { return p[-3] >> 5; }

// The 4 header bytes at p - 4 as one little-endian word: wide flag, index byte, unit offset.
inline void store_header(u8 *p, u32 index_byte, usize unit_offset) {
  *reinterpret_cast<u32 *>(p - 4) = index_byte << 8 | (u32)unit_offset << 16;
}

// The validating walk from a pointer to its descriptor. Never returns on failure. Inline: it is
// the larger half of every free.
inline slab_descriptor *lookup_descriptor_checked(void *pointer, u64 check_value) {
  u8 *p = static_cast<u8 *>(pointer);
  if ((uptr)p % unit_bytes) force_crash();

  usize offset = header_unit_offset(p);
  if (header_wide_flag(p)) [[unlikely]] {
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
  if ((__atomic_load_n(&g->ready_mask, __ATOMIC_RELAXED) | __atomic_load_n(&g->returned_mask, __ATOMIC_RELAXED)) & bit)
    force_crash();

  auto *page = reinterpret_cast<const descriptor_page *>((uptr)g & ~(uptr)(descriptor_page_bytes - 1));
  if (page->check_value != check_value) force_crash();

  if (g->class_index < size_class_count) [[likely]] {
    usize units = size_class_table[g->class_index];
    if (offset - units * index >= units) force_crash();  // offset in [units * index, units * (index + 1))
  } else if (g->class_index != direct_map_class) {
    force_crash();
  }
  if (g->map_pages && offset > g->map_pages * 256 - 1) force_crash();
  return g;
}

// Records n as the size of the allocation at p whose slot ends (check byte) at `end`; returns the
// index byte's tail code. The caller stores it into the header.
inline u32 record_nominal_tail(u8 *p, u8 *end, usize n) {
  usize r = (usize)(end - p) - n;
  if (r) end[-(isize)r] = 0;
  if (r < tail_code_long) return (u32)r;
  *reinterpret_cast<u32 *>(end - 4) = (u32)r;
  end[-5] = 0;
  return tail_code_long;
}

// Writes slot `index`'s header for a request of n bytes and returns the pointer to hand out.
// `counter` seeds the displacement of a slot that was never used; `stride` is slab_stride(g).
inline u8 *place_slot_with_stride(slab_descriptor *g, u32 index, usize n, u32 counter, usize stride) {
  usize slack = (stride - 4 - n) / unit_bytes;
  u8 *storage = slab_storage(g);
  u8 *s = storage + index * stride;
  u8 *end = s + stride - 4;

  // Each use of a slot starts one unit further in than the last (wrapping within the slack), so a
  // stale pointer into a reused slot rarely meets a valid header.
  u32 word = *reinterpret_cast<const u32 *>(s - 4);  // wide flag, index byte, unit offset
  usize d = (word & 0xFF00) ? (word >> 16) + 1 : counter;
  d %= 256;
  if (word & 0xFF) force_crash();
  if (d > slack) [[unlikely]] {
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
    store_header(s, slot_start_marker, d);
    p = s + unit_bytes * d;
  }
  u32 tail = record_nominal_tail(p, end, n);
  store_header(p, index | tail << 5, (usize)(p - storage) / unit_bytes);
  return p;
}

inline u8 *place_slot(slab_descriptor *g, u32 index, usize n, u32 counter) {
  return place_slot_with_stride(g, index, n, counter, slab_stride(g));
}

// The end of slot `index` (its check byte) and the size bookkeeping in front of it.
inline u8 *slot_end(const slab_descriptor *g, u32 index) {
  return slab_storage(g) + (index + 1) * slab_stride(g) - 4;
}
inline void record_nominal_size(u8 *p, u8 *end, usize n) {
  u32 tail = record_nominal_tail(p, end, n);
  header_index_byte(p) = (u8)((header_index_byte(p) & 31) | (tail << 5));
}
usize read_nominal_size(u8 *p, u8 *end);

// ---- Slab sizing --------------------------------------------------------------------------------

// Slot counts of the small classes (largest first) and of the medium ones by class modulo 4.
inline constexpr u8 small_class_counts[9][3] = {{30, 30, 30}, {31, 15, 15}, {20, 10, 10}, {31, 15, 7}, {25, 12, 6},
                                                {21, 10, 5},  {18, 8, 4},   {31, 15, 7},  {28, 14, 6}};
inline constexpr u8 medium_class_counts[4] = {28, 24, 20, 32};

// How a new slab of a class is laid out.
struct slab_plan {
  u32 count;      // slots
  usize needed;   // bytes of its own mapping; 0 when nested in a slot of a larger class
};

// The slot count from recent usage alone, before the choice of memory. A bouncing class (one that
// keeps mapping a slab again soon after unmapping one) is not reduced for light use: its usage
// falls to nothing between its bursts.
u32 initial_slot_count(u32 c, usize usage, usize page, bool bouncing = false);

// The rest of the sizing of a slab that gets a mapping of its own (count * slot + 16 > page / 2):
// `usage` already includes the odd neighbour of an even class, `request` is the size that asked.
slab_plan plan_mapped_slab(u32 c, u32 count, usize usage, usize request, usize page, bool bouncing);

// Slots that end within the same 4096-byte block as the activated ones, for activating in place.
u32 activation_count(u32 active_limit, usize slot_bytes, u32 top_index);

// ---- Operations (allocator.cpp) -----------------------------------------------------------------

// Validates p against its descriptor (see lookup_descriptor_checked) with this process's check value.
slab_descriptor *lookup_descriptor(void *p);

void *allocate(usize n);
void release_allocation(void *p);
void *reallocate(void *p, usize n);
void *aligned_allocate(usize align, usize n);  // after the argument checks of aligned_alloc
usize usable_size(void *p);
// Validates p and tells whether its memory is known to be untouched zero pages.
bool slab_is_zeroed(void *p);
// Zeroes t bytes at p without writing 4096-byte blocks that already read as zero.
void zero_avoiding_clean_pages(u8 *p, usize t);

// Whether the program supplies its own malloc (respectively aligned_alloc).
bool malloc_is_interposed();
bool aligned_alloc_is_interposed();

// Set by the loader when malloc, respectively aligned_alloc, resolve outside this library.
extern int malloc_interposed;
extern int aligned_alloc_interposed;

void donate_to_allocator(void *start, void *end);
// phase < 0: before fork; 0: after, in the parent; > 0: after, in the child.
void allocator_fork_hook(int phase);

// Bytes currently mapped for slabs and direct allocations (not descriptor pages).
usize allocator_mapped_bytes();

// Walks every class's current list and checks the invariants of its descriptors (for tests):
// returns 0, or a small number naming the first violation found.
int allocator_check_lists();

}  // namespace kest

// The library's own definitions behind the public names, whatever a program supplies.
#pragma GCC visibility pop

extern "C" void *__kest_own_malloc(__SIZE_TYPE__);
extern "C" void *__kest_own_aligned_alloc(__SIZE_TYPE__, __SIZE_TYPE__);
