// The allocator seen from inside: which class and slab serve a request, when slabs go back to the
// kernel, bounce accounting, donation, the fork hooks, and calloc leaving fresh pages untouched.
#include <malloc.h>
#include <stdlib.h>

#include "ktest.h"
#include "loader/elf.h"
#include "malloc/allocator.h"
#include "malloc/internal_alloc.h"
#include "runtime/internal_lock.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"

using namespace kest;

namespace {

// The compiler removes a malloc whose block is freed unused; this keeps the pair.
void *keep(void *p) {
  __asm__ __volatile__("" : "+r"(p)::"memory");
  return p;
}

u32 class_of(void *p) { return lookup_descriptor(p)->class_index; }

// Resident pages of the whole process, from /proc/self/statm. (Under an emulator this is the
// emulator's resident set, which holds the guest's memory: touched pages count, pages that were
// only read still map the shared zero page and do not.)
usize resident_pages() {
  char buf[128];
  long fd = raw_syscall(SYS_openat, -100, "/proc/self/statm", 0);
  if (fd < 0) return 0;
  long n = raw_syscall(SYS_read, fd, buf, sizeof buf - 1);
  raw_syscall(SYS_close, fd);
  if (n <= 0) return 0;
  buf[n] = 0;
  char *q = buf;
  while (*q && *q != ' ') ++q;
  usize v = 0;
  for (++q; *q >= '0' && *q <= '9'; ++q) v = v * 10 + (usize)(*q - '0');
  return v;
}

// In a fresh process an even class with no slabs borrows the next class's slots.
void first_requests_share_a_neighbour_class() {
  void *a = malloc(70);  // class 4 (80-byte slots)
  KT_CHECK_EQ(class_of(a), 5);
  void *b = malloc(66);
  KT_CHECK_EQ(class_of(b), 5);
  free(a);
  free(b);
  void *c = malloc(20);  // class 1 is below the range that borrows
  KT_CHECK_EQ(class_of(c), 1);
  free(c);
}

void classes_at_the_edges() {
  struct {
    usize n;
    u32 c;
  } cases[] = {{0, 0}, {12, 0}, {13, 1}, {131051, 47}, {131052, 63}, {1 << 20, 63}};
  for (auto &t : cases) {
    void *p = malloc(t.n);
    u32 c = class_of(p);
    // Even classes may be served by their odd neighbour while it is lightly used.
    KT_CHECK(c == t.c || (t.c % 2 == 0 && c == t.c + 1 && t.c >= 4));
    if (t.c == 63) KT_CHECK_EQ(c, 63);
    free(p);
  }
}

void descriptor_pages_carry_the_random_check_value() {
  void *p = malloc(100);
  slab_descriptor *g = lookup_descriptor(p);
  u64 check = *(u64 *)((uptr)g & ~(uptr)4095);
  u64 expected = 0;
  for (const uptr *a = libc_globals.aux_vector; a[0]; a += 2)
    if (a[0] == elf::at_random) expected = ((const u64 *)a[1])[1];
  KT_CHECK(expected != 0);
  KT_CHECK(check == expected);
  // The descriptor is not inside the slab it describes.
  KT_CHECK((u8 *)g < g->slab || (u8 *)g >= g->slab + 16 + (g->top_index + 1) * slab_stride(g));
  free(p);
}

void freeing_everything_returns_the_mappings() {
  usize start = allocator_mapped_bytes();
  enum { count = 4000 };
  static void *blocks[count];
  u32 seed = 7;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245 + 12345;
    usize n = (seed >> 8) % 3 == 0 ? (seed >> 4) % 60000 : (seed >> 4) % 3000;
    blocks[i] = malloc(n);
  }
  KT_CHECK(allocator_mapped_bytes() > start + 1000000);
  for (int i = 0; i < count; ++i) free(blocks[i]);
  // Only the kept last slabs of bouncing classes may remain.
  usize left = allocator_mapped_bytes() - start;
  KT_CHECK(left < 600000);
  if (left >= 600000) {
    kt_write(2, "left mapped: ");
    kt_write_long(2, (long)left);
    kt_write(2, "\n");
  }
}

// A class that maps and unmaps a slab over and over becomes bouncing and then keeps its last slab.
void bouncing_class_keeps_its_last_slab() {
  // A class whose slabs get mappings of their own: with 4 KiB pages class 35 (one slot while the
  // class is little used), with larger pages class 38.
  usize n = libc_globals.page_bytes > 4096 ? 26000 : 16000;
  u32 c = class_for_size(n);
  usize base = allocator_mapped_bytes();
  void *p = malloc(n);
  KT_CHECK_EQ(class_of(p), c);
  KT_CHECK(allocator_mapped_bytes() > base);
  free(p);
  KT_CHECK_EQ(allocator_mapped_bytes(), base);  // not bouncing yet: unmapped at once
  // Each new mapping soon after an unmapping counts; at 100 the class turns bouncing (the count
  // jumps to 150), and every later reuse of a kept slab decays it by one.
  int rounds = 0;
  while (allocator_mapped_bytes() == base && rounds < 300) {
    p = keep(malloc(n));
    free(p);
    ++rounds;
  }
  usize kept = allocator_mapped_bytes();
  KT_CHECK(kept > base);
  KT_CHECK(rounds >= 99);  // (earlier tests may have counted a few bounces of this class)
  // The kept slab serves the next requests without a new mapping.
  p = malloc(n);
  KT_CHECK_EQ(allocator_mapped_bytes(), kept);
  free(p);
}

void donated_memory_serves_large_classes_and_stays() {
  static unsigned char area[300000] __attribute__((aligned(16)));
  for (auto &b : area) b = 0x5A;
  donate_to_allocator(area + 3, area + sizeof area - 5);
  KT_CHECK_EQ(area[100], 0);  // the whole range is zeroed
  usize mapped = allocator_mapped_bytes();
  // Class 47 (8191 units) takes the first 131072 bytes; 43 the next 65536; 39, 35, ... follow.
  void *p = malloc(131051);
  KT_CHECK((unsigned char *)p >= area && (unsigned char *)p < area + sizeof area);
  KT_CHECK_EQ(class_of(p), 47);
  KT_CHECK_EQ(lookup_descriptor(p)->releasable, 0);
  void *q = malloc(60000);
  KT_CHECK((unsigned char *)q >= area && (unsigned char *)q < area + sizeof area);
  for (usize i = 0; i < 60000; ++i) ((unsigned char *)q)[i] = (unsigned char)i;
  KT_CHECK_EQ(allocator_mapped_bytes(), mapped);
  free(p);
  free(q);
  // Never released: the same slot comes back.
  void *r = malloc(131051);
  KT_CHECK((unsigned char *)r >= area && (unsigned char *)r < area + 131072 + 16);
  free(r);
  // A range too small for any class gives nothing and breaks nothing.
  static unsigned char tiny[40] __attribute__((aligned(16)));
  donate_to_allocator(tiny, tiny + sizeof tiny);
  donate_to_allocator(tiny + 8, tiny + 4);
}

void calloc_leaves_fresh_pages_untouched() {
  usize n = 8 << 20;
  usize before = resident_pages();
  unsigned char *p = (unsigned char *)calloc(1, n);
  KT_CHECK(p != nullptr);
  KT_CHECK(slab_is_zeroed(p));
  usize sum = 0;
  for (usize i = 0; i < n; i += 4096) sum += p[i];
  KT_CHECK_EQ(sum, 0);
  KT_CHECK(resident_pages() < before + 200);  // 2048 pages if they had been written
  free(p);

  // On memory that is not known to be fresh, only blocks holding nonzero bytes are written.
  u8 *m = (u8 *)raw_syscall(SYS_mmap, 0, 1024 * 4096, 3, 0x22, -1, 0);
  m[5 * 4096 + 100] = 1;
  m[400 * 4096 + 4095] = 2;
  m[1023 * 4096] = 3;
  before = resident_pages();
  zero_avoiding_clean_pages(m + 16, 1024 * 4096 - 32);
  KT_CHECK_EQ(m[5 * 4096 + 100] | m[400 * 4096 + 4095] | m[1023 * 4096], 0);
  KT_CHECK(resident_pages() < before + 200);
  raw_syscall(SYS_munmap, m, 1024 * 4096);

  // internal_calloc zeroes reused memory.
  void *d = internal_malloc(3000);
  for (int i = 0; i < 3000; ++i) ((unsigned char *)d)[i] = 0xEE;
  internal_free(d);
  unsigned char *z = (unsigned char *)internal_calloc(3, 1000);
  int bad = 0;
  for (int i = 0; i < 3000; ++i) bad += z[i] != 0;
  KT_CHECK_EQ(bad, 0);
  internal_free(z);
}

int child_allocates(void *) {
  allocator_fork_hook(1);
  void *p = malloc(1000);
  void *q = malloc(1 << 20);
  int ok = p && q;
  free(p);
  free(q);
  return ok ? 0 : 1;
}

void fork_hooks_leave_the_child_able_to_allocate() {
  libc_globals.locks_required = 1;
  allocator_fork_hook(-1);
  kt_child c;
  KT_CHECK_EQ(kt_run_child(child_allocates, nullptr, &c), 0);
  KT_CHECK(c.exited && c.status == 0);
  allocator_fork_hook(0);
  void *p = keep(malloc(10));  // the parent's lock was given back
  KT_CHECK(p != nullptr);
  free(p);
  libc_globals.locks_required = 0;
}

// Descriptor pages come from the program break while it is the allocator's alone; once the program
// moves the break itself, they come from inaccessible reservations opened a page at a time.
void descriptor_pages_from_the_break_and_from_reservations() {
  enum { count = 700 };  // direct mappings: one descriptor each, several descriptor pages
  static void *blocks[count];
  for (int i = 0; i < count / 2; ++i) blocks[i] = malloc(140000);
  uptr brk_now = (uptr)raw_syscall(SYS_brk, 0);
  KT_CHECK((uptr)lookup_descriptor(blocks[count / 2 - 1]) < brk_now);  // from the break
  raw_syscall(SYS_brk, brk_now + 8192);                                  // the program's own use
  for (int i = count / 2; i < count; ++i) blocks[i] = malloc(140000);
  uptr last = (uptr)lookup_descriptor(blocks[count - 1]);
  KT_CHECK(last < brk_now || last >= brk_now + 8192);  // the program's bytes are left alone
  for (int i = 0; i < count; ++i) {
    KT_CHECK(blocks[i] != nullptr);
    if (!blocks[i]) continue;
    ((unsigned char *)blocks[i])[139999] = 1;
    KT_CHECK_EQ(malloc_usable_size(blocks[i]), 140000);
  }
  for (int i = 0; i < count; ++i) free(blocks[i]);
  KT_CHECK_EQ(allocator_check_lists(), 0);
}

void no_interposition_in_a_plain_program() {
  KT_CHECK(!malloc_is_interposed());
  KT_CHECK(!aligned_alloc_is_interposed());
}

}  // namespace

int main() {
  first_requests_share_a_neighbour_class();
  classes_at_the_edges();
  descriptor_pages_carry_the_random_check_value();
  freeing_everything_returns_the_mappings();
  bouncing_class_keeps_its_last_slab();
  donated_memory_serves_large_classes_and_stays();
  calloc_leaves_fresh_pages_untouched();
  fork_hooks_leave_the_child_able_to_allocate();
  descriptor_pages_from_the_break_and_from_reservations();
  no_interposition_in_a_plain_program();
  return kt_finish();
}
