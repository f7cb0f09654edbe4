// Private declarations of the sorting, searching and random-number subsystem.
//
// Every algorithm is a pure core in namespace kest: the sort, the tree and hash-table operations
// and the generator steps take their state as arguments and make no system call. The exported C
// functions are thin shells next to their cores, inside `#ifndef KEST_HOST_TEST`, so that the host
// test build compiles the cores beside the host's own C library. The trees and tables allocate
// through the public malloc family: their nodes and arrays belong to the program's allocator.
#pragma once

#include "support/types.h"

#ifdef KEST_HOST_TEST
#include <search.h>
#include <stdlib.h>
#include <string.h>
#else
#include <search.h>
#include <stdlib.h>
#include <string.h>
#include "runtime/internal_lock.h"
#include "support/export.h"
#endif

namespace kest {

// ---- Sorting ---------------------------------------------------------------------------------

using sort_compare = int (*)(const void *, const void *, void *);

// Sorts nel elements of width bytes in place, in O(n log n) comparisons at worst and O(n) on
// sorted input, without allocating. Only ever passes pointers into the array to cmp, and touches
// no byte outside it whatever cmp answers.
void smoothsort(void *base, usize nel, usize width, sort_compare cmp, void *arg);
// The same for a comparison without the extra argument (qsort).
void smoothsort(void *base, usize nel, usize width, int (*cmp)(const void *, const void *));

// ---- Binary search trees ---------------------------------------------------------------------

// A tree node. The key pointer comes first: tsearch and tfind return the node's address and
// callers dereference it to reach the key.
struct tree_node {
  const void *key;
  tree_node *left;
  tree_node *right;
  int height;  // a leaf has height 1, an absent child counts 0
};
static_assert(sizeof(tree_node) == 32);

using tree_compare = int (*)(const void *, const void *);

// An AVL tree of n nodes on a 64-bit address space is at most 1.44 log2(n) levels deep; 96
// bounds the path for any number of nodes that fits in memory.
inline constexpr int tree_max_height = 96;

// The cores of tsearch, tfind, tdelete, twalk and tdestroy.
tree_node *tree_insert(const void *key, tree_node **root, tree_compare cmp);
tree_node *tree_find(const void *key, tree_node *const *root, tree_compare cmp);
void *tree_remove(const void *key, tree_node **root, tree_compare cmp);
void tree_walk(const tree_node *root, void (*action)(const void *, VISIT, int));
void tree_free(tree_node *root, void (*free_key)(void *));

// ---- Hash tables -----------------------------------------------------------------------------

// The table record behind hcreate and hcreate_r. Entries hold the caller's key and data
// pointers; an entry with a null key is empty.
struct hash_table {
  ENTRY *entries;
  usize mask;  // number of entries - 1 (a power of two minus one)
  usize used;
};

bool hash_table_create(hash_table **table, usize nel);
void hash_table_destroy(hash_table **table);
// Returns the entry of item.key: the found one, or (ENTER) the newly stored one; null when FIND
// does not find it or an insertion could not grow the table.
ENTRY *hash_table_search(hash_table *table, ENTRY item, ACTION action);

// ---- Pseudo-random numbers -------------------------------------------------------------------

// The 48-bit linear congruential step: x = (a * x + c) mod 2^48 on three 16-bit words, least
// significant first. Returns the new x.
inline u64 rand48_step(unsigned short x[3], const unsigned short a[3], unsigned short c) {
  u64 xv = x[0] | (u64)x[1] << 16 | (u64)x[2] << 32;
  u64 av = a[0] | (u64)a[1] << 16 | (u64)a[2] << 32;
  xv = (av * xv + c) & 0xffffffffffff;
  x[0] = (unsigned short)xv;
  x[1] = (unsigned short)(xv >> 16);
  x[2] = (unsigned short)(xv >> 32);
  return xv;
}

// The rand_r step: a 32-bit linear congruential generator whose output is tempered.
inline u32 rand_r_next(unsigned *seed) {
  u32 x = *seed * 1103515245u + 12345u;
  *seed = x;
  x ^= x >> 11;
  x ^= (x << 7) & 0x9d2c5680u;
  x ^= (x << 15) & 0xefc60000u;
  x ^= x >> 18;
  return x / 2;
}

// The double in [0, 1) whose fraction begins with the 48 bits of x.
inline double rand48_to_double(u64 x) {
  u64 bits = 0x3ff0000000000000u | x << 4;
  double d;
  __builtin_memcpy(&d, &bits, sizeof d);
  return d - 1.0;
}

// A state buffer handed to initstate may have any alignment.
using u32_unaligned = u32 __attribute__((aligned(1)));

// The state of the random() family: x points one word past the save slot of the caller's (or
// the default) state buffer; n is the degree (0, 7, 15, 31 or 63), i and j the two taps.
struct random_state {
  u32_unaligned *x;
  int n, i, j;
};

void random_seed(random_state &s, u32 seed);
u32 random_next(random_state &s);

#ifndef KEST_HOST_TEST
// Guards the random() family's state; fork holds it across the system call.
extern internal_lock random_lock;
#endif

}  // namespace kest
