// The slab allocator: descriptor pages, slab creation and release, slot activation, and the
// algorithms behind malloc, free, realloc, aligned_alloc and calloc. The public names are thin
// shells in their own files (so a program may replace any of them); this file is what they call.
#include "malloc/allocator.h"

#include <errno.h>

#include "loader/elf.h"
#include "runtime/force_crash.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"

extern "C" {
void *memset(void *, int, __SIZE_TYPE__);
void *memcpy(void *__restrict, const void *__restrict, __SIZE_TYPE__);
void *malloc(__SIZE_TYPE__);
void *aligned_alloc(__SIZE_TYPE__, __SIZE_TYPE__);
}

namespace kest {

namespace {

constexpr long prot_none = 0, prot_read_write = 3;
constexpr long map_private_anonymous = 0x22, map_fixed = 0x10;
constexpr long mremap_may_move = 1;
constexpr u32 bounce_first = 7, bounce_last = 38;
constexpr u8 bouncing_threshold = 100;

// The allocator's process-wide state, zero at start.
struct allocator_state_record {
  u64 check_value;
  int initialised;
  u32 map_count;
  slab_descriptor *spare;          // circular list of retired descriptors, reused first
  slab_descriptor *fresh;          // next unused record on the newest descriptor page
  usize fresh_count;
  usize reserved_area_pages;       // 4096-byte pages reserved for descriptor pages, not yet used
  usize area_growth_shift;
  descriptor_page *first_page, *last_page;
  u8 *next_area_page;
  slab_descriptor *current_slab[size_class_count];
  usize slots_in_use[size_class_count];
  u8 unmap_stamp[32];
  u8 bounce_count[32];
  u8 stamp;
  u8 stamp_direction;              // 0 at start, then whether the last step was a mapping (1) or an unmapping (2)
  uptr brk_end;                    // 0 before first use, all ones once the break has failed
  // Not part of the algorithm: whether the reserved pages came from the break (already
  // accessible) and how many bytes of slab and direct mappings exist, for tests and benchmarks.
  bool area_from_break;
  usize mapped_bytes;
};

constinit allocator_state_record state = {};
constinit internal_lock allocator_lock = 0;

struct mapping {
  u8 *start;
  usize length;
};

// Donated ranges (already zeroed) whose slabs are made when the allocator is first asked for
// memory: a program that never allocates never needs a descriptor page for them. They are taken
// in the order of donation and before any request is served, so every request finds the slabs
// that donating at once would have made.
constexpr usize pending_donation_capacity = 8;
constinit mapping pending_donations[pending_donation_capacity] = {};
constinit usize pending_donation_count = 0;
// Until the first request donations wait; afterwards they are made into slabs at once.
constinit bool donations_deferred = true;

void take_pending_donations();

usize system_page() { return libc_globals.page_bytes ? libc_globals.page_bytes : 4096; }

void set_errno(int e) { current_thread()->errno_value = e; }

// On failure stores the error and returns null.
u8 *map_memory(usize length, long prot) {
  long r = raw_syscall(SYS_mmap, 0, length, prot, map_private_anonymous, -1, 0);
  if (is_error_result(r)) {
    set_errno((int)-r);
    return nullptr;
  }
  return (u8 *)r;
}

void unmap_memory(mapping m) {
  if (m.length) raw_syscall(SYS_munmap, m.start, m.length);
}

u64 choose_check_value() {
  if (const uptr *a = libc_globals.aux_vector)
    for (; a[0] != elf::at_null; a += 2)
      if (a[0] == elf::at_random && a[1]) return ((const u64 *)a[1])[1];
  // No random bytes from the kernel: a stack address differs between runs when the stack is
  // randomised; mixed with the state's own address it still differs between programs.
  volatile int probe = 0;
  u64 v = (u64)(uptr)&probe ^ ((u64)(uptr)&state << 17);
  v *= 0x9E3779B97F4A7C15ull;
  return v ^ (v >> 29);
}

// ---- Lists --------------------------------------------------------------------------------------

bool on_list(const slab_descriptor *g) { return g->prev != nullptr; }

void list_append(slab_descriptor *&head, slab_descriptor *g) {
  if (!head) {
    head = g->prev = g->next = g;
    return;
  }
  g->next = head;
  g->prev = head->prev;
  head->prev->next = g;
  head->prev = g;
}

void list_unlink(slab_descriptor *&head, slab_descriptor *g) {
  if (g->next == g) {
    head = nullptr;
  } else {
    g->prev->next = g->next;
    g->next->prev = g->prev;
    if (head == g) head = g->next;
  }
  g->prev = g->next = nullptr;
}

// ---- Descriptors --------------------------------------------------------------------------------

// Moves the program break to `target`; the kernel answers with the break it now has.
bool move_break(uptr target) { return (uptr)raw_syscall(SYS_brk, target) == target; }

// Finds a 4096-byte page for a new descriptor page: from the program break while it can grow (such
// pages are accessible already), otherwise from inaccessible reservations of growing size that are
// opened one system page at a time.
u8 *take_area_page() {
  usize page = system_page() > descriptor_page_bytes ? system_page() : descriptor_page_bytes;
  if (!state.reserved_area_pages && state.brk_end != ~(uptr)0) {
    uptr current = (uptr)raw_syscall(SYS_brk, 0);
    if (state.brk_end == 0) {
      uptr start = align_up(current, page);
      if (move_break(start + 2 * page)) {
        raw_syscall(SYS_mmap, start, page, prot_none, map_private_anonymous | map_fixed, -1, 0);
        state.next_area_page = (u8 *)(start + page);
        state.brk_end = start + 2 * page;
      } else {
        state.brk_end = ~(uptr)0;
      }
    } else if (current == state.brk_end && move_break(current + page)) {
      // The break is extended only from where this allocator left it: if the program moved it
      // meanwhile, growing from the old end would take memory back from the program.
      state.next_area_page = (u8 *)current;
      state.brk_end = current + page;
    } else {
      state.brk_end = ~(uptr)0;
    }
    if (state.brk_end != ~(uptr)0) {
      state.reserved_area_pages = page / descriptor_page_bytes;
      state.area_from_break = true;
    }
  }
  if (!state.reserved_area_pages) {
    usize length = (2ul << state.area_growth_shift) * page;
    u8 *base = map_memory(length, prot_none);
    if (!base) return nullptr;
    state.next_area_page = base + page;  // the first system page stays an inaccessible guard
    state.reserved_area_pages = ((2ul << state.area_growth_shift) - 1) * page / descriptor_page_bytes;
    state.area_growth_shift++;
    state.area_from_break = false;
  }
  u8 *area = state.next_area_page;
  if (!state.area_from_break && (uptr)area % system_page() == 0) {
    long r = raw_syscall(SYS_mprotect, area, system_page(), prot_read_write);
    if (is_error_result(r) && r != -ENOSYS) {
      set_errno((int)-r);
      return nullptr;
    }
  }
  state.reserved_area_pages--;
  state.next_area_page += descriptor_page_bytes;
  return area;
}

// A zeroed descriptor on no list, or null when no page for descriptors can be had.
slab_descriptor *get_descriptor() {
  if (!state.initialised) {
    state.check_value = choose_check_value();
    state.initialised = 1;
  }
  if (slab_descriptor *g = state.spare) {
    list_unlink(state.spare, g);
    return g;
  }
  if (state.fresh_count) {
    state.fresh_count--;
    return state.fresh++;
  }
  auto *page = reinterpret_cast<descriptor_page *>(take_area_page());
  if (!page) return nullptr;
  page->check_value = state.check_value;
  page->next = nullptr;
  page->record_count = descriptors_per_page;
  if (state.last_page)
    state.last_page->next = page;
  else
    state.first_page = page;
  state.last_page = page;
  state.fresh = page->records + 1;
  state.fresh_count = descriptors_per_page - 1;
  return page->records;
}

void retire_descriptor(slab_descriptor *g) {
  *g = slab_descriptor{};  // five stores, not a call
  list_append(state.spare, g);
}

// ---- Stamps and bounces -------------------------------------------------------------------------

bool tracks_bounces(u32 c) { return c >= bounce_first && c <= bounce_last; }

bool is_bouncing(u32 c) { return tracks_bounces(c) && state.bounce_count[c - bounce_first] >= bouncing_threshold; }

// The stamp is the clock that "soon after unmapping" is measured on. It steps when the traffic
// changes direction (a mapping after unmappings or the reverse), not on every call: when many
// classes empty at once and fill again, each class's own unmap-then-map is one or two steps apart
// however many other slabs go and come in between. Counted per call, the window of 9 closed as soon
// as a few classes bounced together, which is exactly when mapping traffic is highest.
void step_stamp(bool unmapping) {
  u8 direction = unmapping ? 2 : 1;
  if (state.stamp_direction == direction) return;
  state.stamp_direction = direction;
  if (state.stamp == 255) {
    state.stamp = 1;
    memset(state.unmap_stamp, 0, sizeof state.unmap_stamp);
  } else {
    state.stamp++;
  }
}

// A class that maps a slab again soon after unmapping one is counted; from 100 on it keeps its
// last slab instead of unmapping it.
void account_bounce(u32 c) {
  if (!tracks_bounces(c)) return;
  u8 last = state.unmap_stamp[c - bounce_first];
  if (!last || (u8)(state.stamp - last) > 9) return;
  u8 &count = state.bounce_count[c - bounce_first];
  if (count == bouncing_threshold - 1)
    count = 150;
  else if (count < 255)
    count++;
}

// ---- Slot activation ----------------------------------------------------------------------------

u32 lowest_bit(u32 mask) { return (u32)__builtin_ctz(mask); }

u32 load_returned(slab_descriptor *g) { return atomic_load(&g->returned_mask); }

// Moves the returned slots up to active_limit into ready_mask.
void activate_slots(slab_descriptor *g) {
  if (g->ready_mask) force_crash();
  u32 act = mask_up_to(slab_active_limit(g->slab)) & full_mask(g->top_index);
  u32 returned = load_returned(g), removed;
  for (;;) {
    removed = returned & act;
    if (!removed) force_crash();
    u32 found = atomic_cas(&g->returned_mask, returned, returned & ~act);
    if (found == returned) break;
    returned = found;
  }
  g->ready_mask = removed;
}

bool has_returned_within_limit(slab_descriptor *g) {
  return load_returned(g) & mask_up_to(slab_active_limit(g->slab));
}

void activate_in_place(slab_descriptor *g) {
  u32 count = activation_count(slab_active_limit(g->slab), class_slot_bytes(g->class_index), g->top_index);
  set_slab_active_limit(g->slab, count - 1);
}

struct slot_choice {
  slab_descriptor *g;
  u32 index;
};

u32 take_lowest_ready(slab_descriptor *g) {
  u32 i = lowest_bit(g->ready_mask);
  g->ready_mask &= ~(1u << i);
  return i;
}

// A ready slot of class c from its current list, activating returned slots where needed.
slot_choice take_ready_slot(u32 c) {
  slab_descriptor *&head = state.current_slab[c];
  slab_descriptor *m = head;
  if (!m) return {};
  if (m->ready_mask) return {m, take_lowest_ready(m)};
  if (!load_returned(m)) {
    list_unlink(head, m);  // entirely in use; free puts it back
    m = head;
    if (!m) return {};
  } else {
    m = head = m->next;
  }
  if (load_returned(m) == full_mask(m->top_index) && m->releasable) m = head = m->next;
  bool fresh = false;
  if (!has_returned_within_limit(m)) {
    if (m->next != m) m = head = m->next;
    // Slots above active_limit were never activated, so they are all returned: activating further
    // always finds some. (The successor too may have used up its activated slots.)
    if (!has_returned_within_limit(m)) {
      activate_in_place(m);
      fresh = true;
    }
  }
  activate_slots(m);
  // Decay: reusing freed slots is a sign that the class lives on the slabs it has. Opening slots of
  // a slab that were never used is not; it is how every new slab fills, so counting it would let a
  // class that maps a fresh slab each round decay as fast as it bounces.
  if (!fresh && tracks_bounces(c) && state.bounce_count[c - bounce_first]) state.bounce_count[c - bounce_first]--;
  return {m, take_lowest_ready(m)};
}

// Makes the new head of a list ready to serve, if it has activated slots to give.
void activate_head(slab_descriptor *g) {
  if (!g->ready_mask && has_returned_within_limit(g)) activate_slots(g);
}

slot_choice allocate_slot(u32 c, usize request);

// ---- Slabs --------------------------------------------------------------------------------------

slab_descriptor *new_slab(u32 c, usize request) {
  usize slot = class_slot_bytes(c), page = system_page(), usage = state.slots_in_use[c];
  slab_descriptor *g = get_descriptor();
  if (!g) return nullptr;
  bool bouncing = is_bouncing(c);
  u32 count = initial_slot_count(c, usage, page, bouncing);
  u8 *slab;
  u32 active_limit;
  if (slot * count + slab_header_bytes > page / 2) {
    account_bounce(c);
    step_stamp(false);
    if (c % 2 == 0 && c < 32) usage += state.slots_in_use[c + 1];
    slab_plan plan = plan_mapped_slab(c, count, usage, request, page, bouncing);
    slab = map_memory(plan.needed, prot_read_write);
    if (!slab) {
      retire_descriptor(g);
      return nullptr;
    }
    count = plan.count;
    g->map_pages = plan.needed / 4096;
    state.map_count++;
    state.mapped_bytes += plan.needed;
    usize fit = 4080 / slot;
    active_limit = count - 1;
    if (fit < count) active_limit = fit ? (u32)fit - 1 : 0;
  } else {
    // Nested in a slot of a larger class, placed without displacement so the slab starts there.
    usize host_request = slot * count + 12;
    u32 j = class_for_size(host_request);
    slot_choice host = allocate_slot(j, host_request);
    if (!host.g) {
      retire_descriptor(g);
      return nullptr;
    }
    slab = place_slot(host.g, host.index, class_slot_bytes(j) - 4, state.map_count);
    header_index_byte(slab) = (u8)((header_index_byte(slab) & 31) | (tail_code_nested << 5));
    // Every slot's check byte and the last slot's end byte: offsets 12 + i * slot for i = 0 to count.
    u8 *last = slab + 12 + count * slot;
    for (u8 *q = slab + 12; q <= last; q += slot) *q = 0;
    g->map_pages = 0;
    active_limit = count - 1;
  }
  state.slots_in_use[c] += count;
  g->slab = slab;
  g->ready_mask = mask_up_to(active_limit);
  g->returned_mask = full_mask(count - 1) & ~g->ready_mask;
  *reinterpret_cast<slab_descriptor **>(slab) = g;
  set_slab_active_limit(slab, active_limit);
  g->top_index = count - 1;
  g->releasable = 1;
  g->class_index = c;
  return g;
}

slot_choice allocate_slot(u32 c, usize request) {
  slot_choice s = take_ready_slot(c);
  if (s.g) return s;
  slab_descriptor *g = new_slab(c, request);
  if (!g) return {};
  g->ready_mask &= ~1u;
  list_append(state.current_slab[c], g);
  return {g, 0};
}

bool should_release_slab(slab_descriptor *g) {
  if (!g->releasable) return false;
  u32 c = g->class_index;
  if (c == direct_map_class) return true;
  if (slab_stride(g) < class_slot_bytes(c)) return true;
  if (g->map_pages == 0) return true;
  if (!on_list(g) || !is_bouncing(c)) return true;
  // A bouncing class keeps its last releasable slab: a donated slab beside it (one slot, never
  // released) does not serve the class's next burst.
  for (slab_descriptor *o = g->next; o != g; o = o->next)
    if (o->releasable) return true;
  // The last slab of a bouncing class is kept, unless it is small and a larger one comes next.
  u32 slots = (u32)g->top_index + 1;
  return state.slots_in_use[c] >= 9 * slots && slots < 20;
}

mapping release_slot(slab_descriptor *g, u32 i);

mapping retire_slab(slab_descriptor *g) {
  u32 c = g->class_index;
  mapping m = {};
  if (c < size_class_count) state.slots_in_use[c] -= g->top_index + 1;
  if (g->map_pages) {
    step_stamp(true);
    if (tracks_bounces(c)) state.unmap_stamp[c - bounce_first] = state.stamp;
    m = {g->slab, (usize)g->map_pages * 4096};
    state.mapped_bytes -= m.length;
  } else {
    u8 *host_pointer = g->slab;
    slab_descriptor *host = lookup_descriptor_checked(host_pointer, state.check_value);
    *reinterpret_cast<slab_descriptor **>(g->slab) = nullptr;
    m = release_slot(host, header_slot_index(host_pointer));
  }
  retire_descriptor(g);
  return m;
}

// Gives slot i of g back under the lock; the result is a mapping to unmap once the lock is released.
mapping release_slot(slab_descriptor *g, u32 i) {
  u32 bit = 1u << i;
  u32 returned = load_returned(g), ready = g->ready_mask;
  if (((returned | ready | bit) == full_mask(g->top_index)) && should_release_slab(g)) {
    if (on_list(g)) {
      u32 c = g->class_index;
      if (c >= size_class_count) force_crash();
      bool was_head = state.current_slab[c] == g;
      list_unlink(state.current_slab[c], g);
      if (was_head && state.current_slab[c]) activate_head(state.current_slab[c]);
    }
    return retire_slab(g);
  }
  if (!returned && !ready) {
    u32 c = g->class_index;
    if (c >= size_class_count) force_crash();
    if (!on_list(g)) list_append(state.current_slab[c], g);
  }
  for (;;) {
    u32 found = atomic_cas(&g->returned_mask, returned, returned | bit);
    if (found == returned) break;
    returned = found;
  }
  return {};
}

// ---- Requests -----------------------------------------------------------------------------------

[[gnu::noinline]] void *allocate_direct(usize n) {
  usize length = align_up(n + 20, 4096);
  u8 *slab = map_memory(length, prot_read_write);
  if (!slab) return nullptr;
  internal_lock_acquire(&allocator_lock);
  step_stamp(false);
  slab_descriptor *g = get_descriptor();
  if (!g) {
    internal_lock_release(&allocator_lock);
    unmap_memory({slab, length});
    return nullptr;
  }
  g->slab = slab;
  *reinterpret_cast<slab_descriptor **>(slab) = g;
  g->releasable = 1;
  g->class_index = direct_map_class;
  g->map_pages = length / 4096;
  u32 counter = ++state.map_count;
  state.mapped_bytes += length;
  internal_lock_release(&allocator_lock);
  return place_slot(g, 0, n, counter);
}

// An even class with no slabs of its own borrows from the next class while that one is lightly used.
u32 coarse_class(u32 c) {
  if (state.current_slab[c] || c < 4 || c > 31 || c == 6 || c % 2 || state.slots_in_use[c]) return c;
  usize u = state.slots_in_use[c + 1];
  slab_descriptor *next = state.current_slab[c + 1];
  if (!next || !(next->ready_mask | load_returned(next))) u += 3;
  return u <= 12 ? c + 1 : c;
}

struct slot_location {
  slab_descriptor *g;
  u32 index;
  u8 *start;  // slot start
  u8 *end;    // its check byte
};

slot_location locate(void *p) {
  slab_descriptor *g = lookup_descriptor_checked(p, state.check_value);
  u32 i = header_slot_index((u8 *)p);
  usize stride = slab_stride(g);
  u8 *start = slab_storage(g) + i * stride;
  return {g, i, start, start + stride - 4};
}

// The part of malloc that finds no ready slot on the class's current slab: the coarse
// substitution, then allocating a slot (activating returned ones or making a slab). Entered with
// the lock held; releases it.
[[gnu::noinline]] void *allocate_slow(u32 c, usize n) {
  // The first request finds no slab at all, so it comes here: the donated ranges become slabs first.
  if (donations_deferred) [[unlikely]] {
    donations_deferred = false;
    take_pending_donations();
  }
  c = coarse_class(c);
  slab_descriptor *g = state.current_slab[c];
  u32 index;
  if (g && g->ready_mask) {
    index = take_lowest_ready(g);
  } else {
    slot_choice s = allocate_slot(c, n);
    if (!s.g) {
      internal_lock_release(&allocator_lock);
      return nullptr;
    }
    g = s.g;
    index = s.index;
  }
  u32 counter = state.map_count;
  internal_lock_release(&allocator_lock);
  return place_slot(g, index, n, counter);
}

[[gnu::noinline]] void *allocate_large(usize n) {
  if (n > largest_request) {
    set_errno(ENOMEM);
    return nullptr;
  }
  return allocate_direct(n);
}

}  // namespace

slab_descriptor *lookup_descriptor(void *p) { return lookup_descriptor_checked(p, state.check_value); }

int malloc_interposed = 0;
int aligned_alloc_interposed = 0;

// A statically linked program that defines malloc has its definition behind the public name.
bool malloc_is_interposed() { return malloc_interposed || (void *)&::malloc != (void *)&__kest_own_malloc; }

bool aligned_alloc_is_interposed() {
  return aligned_alloc_interposed || (void *)&::aligned_alloc != (void *)&__kest_own_aligned_alloc;
}

namespace {

// The common malloc: a class computation, the lock, one bit taken from the head slab's ready
// slots, and the header written after the lock is released. `locked` is whether the process has
// more than one thread: the single-threaded form has no call on its way and needs no frame.
template <bool locked> [[gnu::always_inline]] inline void *allocate_small(usize n) {
  u32 c = class_for_size(n);
  if (locked) internal_lock_acquire(&allocator_lock);
  slab_descriptor *g = state.current_slab[c];
  u32 ready;
  if (!g || !(ready = g->ready_mask)) [[unlikely]]
    return allocate_slow(c, n);
  u32 index = (u32)__builtin_ctz(ready);
  g->ready_mask = ready & (ready - 1);
  u32 counter = state.map_count;
  if (locked) internal_lock_release(&allocator_lock);
  return place_slot(g, index, n, counter);
}

[[gnu::noinline]] void *allocate_small_locked(usize n) { return allocate_small<true>(n); }

}  // namespace

void *allocate(usize n) {
  if (n > direct_map_threshold) [[unlikely]]
    return allocate_large(n);
  // With one thread the lock is never taken (nor held by anyone), so it need not be released.
  if (__atomic_load_n(&libc_globals.locks_required, __ATOMIC_RELAXED)) return allocate_small_locked(n);
  return allocate_small<false>(n);
}

namespace {

// The part of free that changes lists: the first slot of a slab to come back or its last in use.
[[gnu::noinline]] void release_slow(slab_descriptor *g, u32 i) {
  internal_lock_acquire(&allocator_lock);
  mapping m = release_slot(g, i);
  internal_lock_release(&allocator_lock);
  unmap_memory(m);  // a raw system call: errno stays as it was
}

}  // namespace

void release_allocation(void *pointer) {
  if (!pointer) return;
  u8 *p = static_cast<u8 *>(pointer);
  slab_descriptor *g = lookup_descriptor_checked(p, state.check_value);
  u32 i = header_slot_index(p), bit = 1u << i, all = full_mask(g->top_index);
  header_index_byte(p) = freed_index_byte;
  header_unit_offset(p) = 0;
  for (;;) {
    // Relaxed: the compare-and-swap below checks the value and orders the header writes above.
    u32 returned = __atomic_load_n(&g->returned_mask, __ATOMIC_RELAXED);
    u32 ready = __atomic_load_n(&g->ready_mask, __ATOMIC_RELAXED);
    if ((returned | ready) & bit) force_crash();
    if (!returned || (returned | ready | bit) == all) [[unlikely]]
      return release_slow(g, i);
    // Neither the first slot of the slab to come back nor the last in use: no lock needed.
    if (__atomic_load_n(&libc_globals.locks_required, __ATOMIC_RELAXED) == 0) {
      g->returned_mask = returned | bit;
      return;
    }
    if (atomic_cas(&g->returned_mask, returned, returned | bit) == returned) return;
  }
}

void *reallocate(void *pointer, usize n) {
  if (!pointer) return allocate(n);
  if (n > largest_request) {
    set_errno(ENOMEM);
    return nullptr;
  }
  u8 *p = static_cast<u8 *>(pointer);
  slot_location s = locate(p);
  usize old = read_nominal_size(p, s.end);
  usize avail = (usize)(s.end - p);
  u32 c = s.g->class_index;
  if (n <= avail && n <= direct_map_threshold && class_for_size(n) + 1 >= c) {
    record_nominal_size(p, s.end, n);
    return p;
  }
  if (c >= size_class_count && n > direct_map_threshold) {
    if (c != direct_map_class) force_crash();
    usize base = (usize)(p - s.start);
    usize needed = align_up(n + base + 20, 4096);
    usize current = (usize)s.g->map_pages * 4096;
    long r = (long)s.g->slab;
    if (needed != current) r = raw_syscall(SYS_mremap, s.g->slab, current, needed, mremap_may_move);
    if (!is_error_result(r)) {
      internal_lock_acquire(&allocator_lock);
      s.g->slab = (u8 *)r;
      s.g->map_pages = needed / 4096;
      state.mapped_bytes += needed - current;
      internal_lock_release(&allocator_lock);
      p = slab_storage(s.g) + base;
      u8 *end = slab_storage(s.g) + needed - 20;
      *end = 0;
      record_nominal_size(p, end, n);
      return p;
    }
  }
  void *q = allocate(n);
  if (!q) return nullptr;
  memcpy(q, p, n < old ? n : old);
  release_allocation(p);
  return q;
}

void *aligned_allocate(usize align, usize n) {
  if (align < unit_bytes) align = unit_bytes;
  u8 *p = static_cast<u8 *>(allocate(n + align - unit_bytes));
  if (!p) return nullptr;
  slot_location s = locate(p);
  usize adjust = (usize)(-(uptr)p) & (align - 1);
  if (!adjust) {
    record_nominal_size(p, s.end, n);
    return p;
  }
  p += adjust;
  u8 *storage = slab_storage(s.g);
  usize offset = (usize)(p - storage) / unit_bytes;
  if (offset <= 0xFFFF) {
    header_unit_offset(p) = (u16)offset;
    header_wide_flag(p) = 0;
  } else {
    header_unit_offset(p) = 0;
    header_wide_offset(p) = (u32)offset;
    header_wide_flag(p) = 1;
  }
  header_index_byte(p) = (u8)s.index;
  record_nominal_size(p, s.end, n);
  header_unit_offset(s.start) = (u16)((usize)(p - s.start) / unit_bytes);
  header_index_byte(s.start) = slot_start_marker;
  return p;
}

usize usable_size(void *p) {
  if (!p) return 0;
  slot_location s = locate(p);
  return read_nominal_size((u8 *)p, s.end);
}

bool slab_is_zeroed(void *p) {
  slab_descriptor *g = lookup_descriptor_checked(p, state.check_value);
  if (g->class_index >= size_class_count) return true;
  // A reduced single-slot mapping is always unmapped when freed, so its memory is always fresh.
  return g->top_index == 0 && g->map_pages && slab_stride(g) < class_slot_bytes(g->class_index);
}

void zero_avoiding_clean_pages(u8 *p, usize t) {
  if (t < 4096) {
    memset(p, 0, t);
    return;
  }
  // From the end down, one 4096-byte block at a time: reading an untouched page costs nothing,
  // writing it would make it resident.
  u8 *top = (u8 *)align_down((uptr)(p + t), 4096);
  memset(top, 0, (usize)(p + t - top));
  while (top - p >= 4096) {
    u8 *bottom = top - 4096;
    for (u8 *q = top; q > bottom; q -= 16) {
      const u64 *w = reinterpret_cast<const u64 *>(q - 16);
      if (w[0] | w[1]) {
        memset(bottom, 0, (usize)(q - bottom));
        break;
      }
    }
    top = bottom;
  }
  memset(p, 0, (usize)(top - p));
}

usize allocator_mapped_bytes() {
  internal_lock_acquire(&allocator_lock);
  usize n = state.mapped_bytes;
  internal_lock_release(&allocator_lock);
  return n;
}

int allocator_check_lists() {
  lock_guard guard(allocator_lock);
  for (u32 c = 0; c < size_class_count; ++c) {
    slab_descriptor *head = state.current_slab[c];
    if (!head) continue;
    usize slots = 0;
    slab_descriptor *g = head;
    do {
      u32 ready = g->ready_mask, returned = load_returned(g), all = full_mask(g->top_index);
      if (ready & returned) return 1;
      if ((ready | returned) & ~all) return 2;
      if (g->class_index != c) return 3;
      if (g->next->prev != g || g->prev->next != g) return 4;
      if (*reinterpret_cast<slab_descriptor **>(g->slab) != g) return 5;
      if (reinterpret_cast<descriptor_page *>((uptr)g & ~(uptr)4095)->check_value != state.check_value) return 6;
      // Only the head hands out slots; every other slab on the list has something to give back.
      if (g != head && (ready || !returned)) return 7;
      if (ready & ~mask_up_to(slab_active_limit(g->slab))) return 8;
      if (g->releasable) slots += g->top_index + 1;
      g = g->next;
    } while (g != head);
    if (slots > state.slots_in_use[c]) return 9;
  }
  return 0;
}

void donate_to_allocator(void *start, void *end) {
  if ((uptr)end <= (uptr)start) return;
  memset(start, 0, (usize)((u8 *)end - (u8 *)start));
  lock_guard guard(allocator_lock);
  if (!donations_deferred || pending_donation_count == pending_donation_capacity) take_pending_donations();
  pending_donations[pending_donation_count++] = {(u8 *)start, (usize)((u8 *)end - (u8 *)start)};
  if (!donations_deferred) take_pending_donations();
}

namespace {

// Makes the slabs of one donated range; called with the allocator lock held.
void make_donated_slabs(uptr start, uptr end) {
  uptr a = align_up(start, unit_bytes), b = align_down(end, unit_bytes);
  for (int c = (int)size_class_count - 1; c > 0 && a < b; c -= 4) {
    usize bytes = ((usize)size_class_table[c] + 1) * unit_bytes;
    if (b - a < bytes) continue;
    // Without a descriptor the rest of the range stays unused.
    slab_descriptor *g = get_descriptor();
    if (!g) break;
    u8 *slab = (u8 *)a;
    g->slab = slab;
    g->returned_mask = 1;
    g->class_index = (u32)c;
    *reinterpret_cast<slab_descriptor **>(slab) = g;
    header_wide_flag(slab + slab_header_bytes) = 0;
    header_index_byte(slab + slab_header_bytes) = freed_index_byte;
    slab[slab_header_bytes + class_slot_bytes(c) - 4] = 0;
    list_append(state.current_slab[c], g);
    a += bytes;
  }
}

void take_pending_donations() {
  for (usize i = 0; i < pending_donation_count; ++i) {
    mapping r = pending_donations[i];
    make_donated_slabs((uptr)r.start, (uptr)r.start + r.length);
  }
  pending_donation_count = 0;
}

}  // namespace

void allocator_fork_hook(int phase) {
  if (phase < 0) {
    internal_lock_acquire(&allocator_lock);
  } else if (phase == 0) {
    internal_lock_release(&allocator_lock);
  } else {
    allocator_lock = 0;
  }
}

}  // namespace kest
