// qsort and qsort_r: smoothsort, in place and without allocation; O(n log n) comparisons in the
// worst case and O(n) on sorted input. Not stable.
//
// The sorted prefix is a sequence of Leonardo heaps of strictly decreasing order from left to
// right (the two rightmost may have adjacent orders), with the roots ascending. A two-word bitmap
// says which orders are present: bit k stands for a heap of order pshift + k, bit 0 for the
// rightmost heap, whose root is the last element of the prefix.
#include "search/search_core.h"

namespace kest {

namespace {

// Leonardo sizes in bytes for any array that fits in a 64-bit address space, even of 1-byte
// elements: size(k) grows like 1.618^k and passes 2^64 before k reaches 96.
constexpr int max_orders = 96;

// Elements are moved in pieces of this many bytes, so any width needs only this much stack.
constexpr usize move_buffer_size = 256;

// The comparison as qsort_r and as qsort call it: the sort is built for each, so that qsort's
// comparison is called directly rather than through an adapter.
struct with_argument {
  sort_compare cmp;
  void *arg;
  int operator()(const void *a, const void *b) const { return cmp(a, b, arg); }
};

struct without_argument {
  int (*cmp)(const void *, const void *);
  int operator()(const void *a, const void *b) const { return cmp(a, b); }
};

template <typename Compare> struct sort_context {
  usize width;
  Compare cmp;
  const usize *lp;  // size in bytes of a heap of each order
};

using byte = unsigned char;

// Trailing zeros of (bitmap - 1): the distance from bit 0 to the next heap on the left. Bit 0 is
// always set, so the subtraction never borrows from the high word.
int next_heap_distance(const usize p[2]) {
  usize low = p[0] - 1;
  if (low) return __builtin_ctzl(low);
  if (p[1]) return 64 + __builtin_ctzl(p[1]);
  return 0;
}

void shift_left(usize p[2], int n) {
  if (n >= 64) {
    p[1] = p[0];
    p[0] = 0;
    n -= 64;
  }
  if (n) {
    p[1] = p[1] << n | p[0] >> (64 - n);
    p[0] <<= n;
  }
}

void shift_right(usize p[2], int n) {
  if (n >= 64) {
    p[0] = p[1];
    p[1] = 0;
    n -= 64;
  }
  if (n) {
    p[0] = p[0] >> n | p[1] << (64 - n);
    p[1] >>= n;
  }
}

template <typename T> void rotate_words(byte **ar, int n) {
  T first;
  __builtin_memcpy(&first, ar[0], sizeof(T));
  for (int i = 0; i < n - 1; ++i) __builtin_memcpy(ar[i], ar[i + 1], sizeof(T));
  __builtin_memcpy(ar[n - 1], &first, sizeof(T));
}

// Moves the element at ar[1] to ar[0], ar[2] to ar[1], ..., and the one at ar[0] to ar[n-1]. The
// positions are distinct elements of the array.
void rotate(usize width, byte **ar, int n) {
  if (n < 2) return;
  if (width == sizeof(u32)) return rotate_words<u32>(ar, n);
  if (width == sizeof(u64)) return rotate_words<u64>(ar, n);
  byte buffer[move_buffer_size];
  for (usize done = 0; done < width; done += move_buffer_size) {
    usize piece = width - done < move_buffer_size ? width - done : move_buffer_size;
    __builtin_memcpy(buffer, ar[0] + done, piece);
    for (int i = 0; i < n - 1; ++i) __builtin_memcpy(ar[i] + done, ar[i + 1] + done, piece);
    __builtin_memcpy(ar[n - 1] + done, buffer, piece);
  }
}

// Restores the heap property of the heap of order pshift whose root is at head, its two
// sub-heaps being heaps already: the root goes down towards the larger child while that child is
// larger than it (two comparisons a level). The path is collected and rotated once.
template <typename Compare> void sift(const sort_context<Compare> &c, byte *head, int pshift) {
  byte *ar[max_orders + 1];
  int n = 1;
  ar[0] = head;
  while (pshift > 1) {
    byte *right = head - c.width;
    byte *left = right - c.lp[pshift - 2];
    bool left_larger = c.cmp(left, right) >= 0;
    byte *child = left_larger ? left : right;
    if (c.cmp(ar[0], child) >= 0) break;
    ar[n++] = head = child;
    pshift -= left_larger ? 1 : 2;
  }
  rotate(c.width, ar, n);
}

// Moves the root at head leftwards across the roots of the preceding heaps until the roots
// ascend again, then sifts it into the heap where it stops. A trusty root is known to be no
// smaller than its own children; an untrusted one also stops where a child is the larger.
template <typename Compare>
void trinkle(const sort_context<Compare> &c, byte *head, const usize bits[2], int pshift, bool trusty) {
  byte *ar[max_orders + 1];
  usize p[2] = {bits[0], bits[1]};
  int n = 1;
  ar[0] = head;
  while (p[0] != 1 || p[1] != 0) {
    byte *stepson = head - c.lp[pshift];
    if (c.cmp(stepson, ar[0]) <= 0) break;
    if (!trusty && pshift > 1) {
      byte *right = head - c.width;
      byte *left = right - c.lp[pshift - 2];
      if (c.cmp(right, stepson) >= 0 || c.cmp(left, stepson) >= 0) break;
    }
    ar[n++] = head = stepson;
    int distance = next_heap_distance(p);
    shift_right(p, distance);
    pshift += distance;
    trusty = false;
  }
  if (!trusty) {
    rotate(c.width, ar, n);
    sift(c, head, pshift);
  }
}

template <typename Compare> void sort_heaps(void *base, usize nel, usize width, Compare cmp) {
  usize size = nel * width;
  if (!size) return;
  usize lp[max_orders];
  lp[0] = lp[1] = width;
  for (int i = 2; (lp[i] = lp[i - 2] + lp[i - 1] + width) < size; ++i) {
  }
  const sort_context<Compare> c{width, cmp, lp};

  byte *head = static_cast<byte *>(base);
  byte *high = head + size - width;
  usize p[2] = {1, 0};
  int pshift = 1;

  // Build the heaps, one element at a time.
  while (head < high) {
    if ((p[0] & 3) == 3) {
      // The two rightmost heaps have adjacent orders: they merge under the new element.
      sift(c, head, pshift);
      shift_right(p, 2);
      pshift += 2;
    } else {
      // A heap that will later merge needs only its own order; one that stays at its place must
      // also order its root among the roots on its left.
      if (lp[pshift - 1] >= (usize)(high - head))
        trinkle(c, head, p, pshift, false);
      else
        sift(c, head, pshift);
      if (pshift == 1) {
        shift_left(p, 1);
        pshift = 0;
      } else {
        shift_left(p, pshift - 1);
        pshift = 1;
      }
    }
    p[0] |= 1;
    head += width;
  }
  trinkle(c, head, p, pshift, false);

  // Take the heaps apart from the right: the rightmost root is the largest element left.
  while (pshift != 1 || p[0] != 1 || p[1] != 0) {
    if (pshift <= 1) {
      int distance = next_heap_distance(p);
      shift_right(p, distance);
      pshift += distance;
    } else {
      // Removing the root of a heap of order pshift exposes its two children, heaps of orders
      // pshift - 1 and pshift - 2, whose roots must be placed among the roots on their left.
      shift_left(p, 2);
      pshift -= 2;
      p[0] ^= 7;
      shift_right(p, 1);
      trinkle(c, head - lp[pshift] - width, p, pshift + 1, true);
      shift_left(p, 1);
      p[0] |= 1;
      trinkle(c, head - width, p, pshift, true);
    }
    head -= width;
  }
}

}  // namespace

void smoothsort(void *base, usize nel, usize width, sort_compare cmp, void *arg) {
  sort_heaps(base, nel, width, with_argument{cmp, arg});
}

void smoothsort(void *base, usize nel, usize width, int (*cmp)(const void *, const void *)) {
  sort_heaps(base, nel, width, without_argument{cmp});
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {

KEST_EXPORT void qsort_r(void *base, size_t nel, size_t width, int (*cmp)(const void *, const void *, void *),
                         void *arg) {
  kest::smoothsort(base, nel, width, cmp, arg);
}

KEST_EXPORT void qsort(void *base, size_t nel, size_t width, int (*cmp)(const void *, const void *)) {
  kest::smoothsort(base, nel, width, cmp);
}

}
#endif
