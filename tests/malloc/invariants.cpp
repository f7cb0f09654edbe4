// Random traffic of every kind (malloc, calloc, realloc, aligned_alloc, free) over all classes and
// direct mappings, with the class lists' invariants checked as it goes and every live block's
// contents verified before it is freed.
#include <malloc.h>
#include <stdlib.h>

#include "ktest.h"
#include "malloc/allocator.h"

using namespace kest;

namespace {

constexpr int live_count = 1500;
constexpr int steps = 120000;

struct block {
  u8 *p;
  usize n;
  u8 seed;
};
block live[live_count];

u64 rng = 0x1234567887654321ull;
u64 next() {
  rng ^= rng << 13;
  rng ^= rng >> 7;
  rng ^= rng << 17;
  return rng;
}

usize pick_size(u64 r) {
  switch (r % 16) {
    case 0: return (r >> 8) % 16;
    case 1: case 2: case 3: case 4: case 5: return (r >> 8) % 256;
    case 6: case 7: case 8: case 9: return (r >> 8) % 4096;
    case 10: case 11: case 12: return (r >> 8) % 40000;
    case 13: return 100000 + (r >> 8) % 40000;  // both sides of the direct-map threshold
    case 14: return 131040 + (r >> 8) % 24;
    default: return (r >> 8) % 2000;
  }
}

void fill(block &b) {
  for (usize i = 0; i < b.n; i += (b.n > 4096 ? 509 : 1)) b.p[i] = (u8)(b.seed + i);
  if (b.n) b.p[b.n - 1] = (u8)(b.seed + b.n - 1);
}

// Checks the first `upto` bytes as fill wrote them for the block's size.
bool intact(const block &b, usize upto) {
  for (usize i = 0; i < upto; i += (b.n > 4096 ? 509 : 1))
    if (b.p[i] != (u8)(b.seed + i)) return false;
  return upto < b.n || !b.n || b.p[b.n - 1] == (u8)(b.seed + b.n - 1);
}

}  // namespace

int main() {
  usize start = allocator_mapped_bytes();
  int bad_data = 0, list_error = 0;
  for (int s = 0; s < steps && !list_error; ++s) {
    u64 r = next();
    block &b = live[r % live_count];
    u32 op = (u32)(r >> 60);
    if (b.p) {
      if (!intact(b, b.n)) ++bad_data;
      if (malloc_usable_size(b.p) != b.n) ++bad_data;
      if (op < 4) {
        // realloc keeps the common prefix
        usize n = pick_size(next());
        u8 *q = (u8 *)realloc(b.p, n);
        if (!q) {
          ++bad_data;
          continue;
        }
        b.p = q;
        usize keep = n < b.n ? n : b.n;
        if (!intact(b, keep)) ++bad_data;
        b.n = n;
        fill(b);
        continue;
      }
      free(b.p);
      b.p = nullptr;
      continue;
    }
    usize n = pick_size(next());
    b.seed = (u8)r;
    if (op < 3) {
      usize align = (usize)16 << ((r >> 20) % 10);
      b.p = (u8 *)aligned_alloc(align, n);
      if ((uptr)b.p % align) ++bad_data;
    } else if (op < 6) {
      b.p = (u8 *)calloc(1, n);
      for (usize i = 0; i < n; i += (n > 4096 ? 61 : 1))
        if (b.p[i]) {
          ++bad_data;
          break;
        }
    } else {
      b.p = (u8 *)malloc(n);
    }
    if (!b.p) {
      ++bad_data;
      continue;
    }
    b.n = n;
    fill(b);
    if (s % 64 == 0) list_error = allocator_check_lists();
  }
  for (auto &b : live)
    if (b.p) {
      if (!intact(b, b.n)) ++bad_data;
      free(b.p);
    }
  KT_CHECK_EQ(list_error, 0);
  KT_CHECK_EQ(allocator_check_lists(), 0);
  KT_CHECK_EQ(bad_data, 0);
  KT_CHECK(allocator_mapped_bytes() < start + (2 << 20));
  return kt_finish();
}
