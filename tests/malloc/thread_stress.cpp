// Eight raw clone threads (the library's own threads come later) allocating, writing a pattern,
// handing blocks to each other through a shared exchange, verifying and freeing what they receive.
// Locks are switched on by hand as thread creation will. At the end the mapped bytes fall back
// near where they started.
#include <malloc.h>
#include <stdlib.h>

#include "ktest.h"
#include "malloc/allocator.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/atomic.h"

using namespace kest;

namespace {

constexpr int thread_count = 8;
constexpr int operations_per_thread = 300000;
constexpr int exchange_slots = 2048;
constexpr usize stack_bytes = 64 * 1024;

void *volatile exchange[exchange_slots];
i32 corruption = 0;

// The first 8 bytes hold the size and a tag; the first and last 64 bytes follow from them.
u8 pattern_byte(usize n, u64 tag, usize i) { return (u8)(tag * 131 + n * 7 + i); }

void write_pattern(u8 *p, usize n, u64 tag) {
  if (n < 16) {
    for (usize i = 0; i < n; ++i) p[i] = (u8)(n + i);
    return;
  }
  ((u64 *)p)[0] = n;
  ((u64 *)p)[1] = tag;
  for (usize i = 16; i < n && i < 80; ++i) p[i] = pattern_byte(n, tag, i);
  for (usize i = n > 80 ? n - 64 : 16; i < n; ++i) p[i] = pattern_byte(n, tag, i);
}

bool check_pattern(u8 *p) {
  usize n = malloc_usable_size(p);
  if (n < 16) {
    for (usize i = 0; i < n; ++i)
      if (p[i] != (u8)(n + i)) return false;
    return true;
  }
  if (((u64 *)p)[0] != n) return false;
  u64 tag = ((u64 *)p)[1];
  for (usize i = 16; i < n && i < 80; ++i)
    if (p[i] != pattern_byte(n, tag, i)) return false;
  for (usize i = n > 80 ? n - 64 : 16; i < n; ++i)
    if (p[i] != pattern_byte(n, tag, i)) return false;
  return true;
}

struct worker {
  int index;
  volatile i32 tid;  // cleared by the kernel when the thread ends
  u8 *stack;
  u8 descriptor[sizeof(thread_descriptor)] __attribute__((aligned(16)));
};

worker workers[thread_count];

int work(void *arg) {
  auto *w = static_cast<worker *>(arg);
  u64 seed = 0x9E3779B97F4A7C15ull * (u64)(w->index + 1);
  for (int op = 0; op < operations_per_thread; ++op) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    usize n;
    u32 kind = (u32)(seed >> 56);
    if (kind < 2)
      n = 131052 + (seed >> 20) % 300000;  // direct mappings
    else if (kind < 12)
      n = 4096 + (seed >> 20) % 60000;
    else
      n = 1 + (seed >> 20) % 4096;
    u8 *p = (u8 *)malloc(n);
    if (!p) {
      atomic_store(&corruption, 2);
      break;
    }
    write_pattern(p, n, seed);
    u8 *q = (u8 *)atomic_exchange((void *volatile *)&exchange[(seed >> 8) % exchange_slots], (void *)p);
    if (q) {
      if (!check_pattern(q)) {
        atomic_store(&corruption, 1);
        kt_write(2, "bad block of ");
        kt_write_long(2, (long)malloc_usable_size(q));
        kt_write(2, " bytes, first word ");
        kt_write_long(2, (long)((u64 *)q)[0]);
        kt_write(2, "\n");
      }
      if ((seed & 7) == 0) {
        q = (u8 *)realloc(q, (seed >> 24) % 9000);
        if (q && malloc_usable_size(q) >= 16) write_pattern(q, malloc_usable_size(q), seed);
      }
      free(q);
    }
  }
  return 0;
}

long spawn(worker *w) {
  w->stack = (u8 *)raw_syscall(SYS_mmap, 0, stack_bytes, 3, 0x22, -1, 0);
  auto *td = reinterpret_cast<thread_descriptor *>(w->descriptor);
  td->self_ptr = td;
  td->list_prev = td->list_next = td;
  constexpr long flags = 0x100 | 0x200 | 0x400 | 0x800 | 0x10000 | 0x40000 | 0x80000 | 0x100000 | 0x200000;
  // CLONE_VM | FS | FILES | SIGHAND | THREAD | SYSVSEM | SETTLS | PARENT_SETTID | CHILD_CLEARTID
  register long x0 asm("x0") = flags;
  register void *x1 asm("x1") = w->stack + stack_bytes;
  register volatile i32 *x2 asm("x2") = &w->tid;
  register void *x3 asm("x3") = td + 1;  // the descriptor ends at the thread pointer
  register volatile i32 *x4 asm("x4") = &w->tid;
  register int (*x5)(void *) asm("x5") = work;
  register void *x6 asm("x6") = w;
  register long x8 asm("x8") = SYS_clone;
  __asm__ __volatile__(
      "svc 0\n"
      "cbnz x0, 1f\n"
      "mov x0, x6\n"
      "blr x5\n"
      "mov x8, #93\n"  // exit: this thread only
      "svc 0\n"
      "1:\n"
      : "+r"(x0)
      : "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5), "r"(x6), "r"(x8)
      : "memory", "x30");
  return x0;
}

void join(worker *w) {
  for (;;) {
    i32 t = atomic_load(&w->tid);
    if (!t) break;
    raw_syscall(SYS_futex, &w->tid, 0, t, 0);
  }
  raw_syscall(SYS_munmap, w->stack, stack_bytes);
}

}  // namespace

int main() {
  usize start = allocator_mapped_bytes();
  libc_globals.locks_required = 1;
  for (int i = 0; i < thread_count; ++i) {
    workers[i].index = i;
    KT_CHECK(spawn(&workers[i]) > 0);
  }
  for (auto &w : workers) join(&w);
  libc_globals.locks_required = -1;
  for (auto &slot : exchange) {
    u8 *q = (u8 *)slot;
    if (!q) continue;
    if (!check_pattern(q)) corruption = 1;
    free(q);
  }
  KT_CHECK_EQ(corruption, 0);
  usize end = allocator_mapped_bytes();
  // Kept last slabs of bouncing classes may stay; everything else goes back.
  KT_CHECK(end < start + (4 << 20));
  kt_write(1, "mapped bytes at start ");
  kt_write_long(1, (long)start);
  kt_write(1, ", at end ");
  kt_write_long(1, (long)end);
  kt_write(1, "\n");
  return kt_finish();
}
