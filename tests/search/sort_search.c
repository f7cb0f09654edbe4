/* qsort, qsort_r, bsearch, lsearch, lfind, the tsearch family, the hsearch family and insque/remque
 * through the exported functions. */
#define _GNU_SOURCE
#include <search.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

/* Counts calls of compare_ints, including those made through compare_wide. Reset it before each
   step whose comparisons are measured. */
static unsigned long calls;

static int compare_ints(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  calls++;
  return x < y ? -1 : x > y;
}

/* Counts through arg and not through the global, so a nonzero count shows that the argument
   reached the comparator. */
static int compare_ints_r(const void *a, const void *b, void *arg) {
  int x = *(const int *)a, y = *(const int *)b;
  ++*(unsigned long *)arg;
  return x < y ? -1 : x > y;
}

/* Negation is safe here because compare_ints_r returns only -1, 0 or 1. */
static int descending_r(const void *a, const void *b, void *arg) { return -compare_ints_r(a, b, arg); }

/* 1000-byte records ordered by their first int, wider than the sort's 256-byte move buffer */
struct wide {
  int key;
  /* Filled with the key's value, so a record whose parts were separated during a move no longer
     matches its own key. */
  unsigned char body[996];
};

static int compare_wide(const void *a, const void *b) {
  return compare_ints(&((const struct wide *)a)->key, &((const struct wide *)b)->key);
}

/* The state advances first, then its low 8 bits are dropped, as the low bits of a generator modulo
   a power of two repeat quickly. Results stay below 2^24, so casting them to int never gives a
   negative number. */
static unsigned next_random(unsigned *s) { return *s = *s * 1103515245u + 12345u, *s >> 8; }

static void sorting(void) {
  static int a[200000];
  static struct wide w[300];
  unsigned long counter = 0;
  int i, n = 200000, sorted = 1;
  unsigned seed = 7;

  for (i = 0; i < n; i++) a[i] = (int)next_random(&seed) % 1000003;
  calls = 0;
  qsort(a, n, sizeof *a, compare_ints);
  for (i = 1; i < n; i++) sorted &= a[i - 1] <= a[i];
  KT_CHECK(sorted);
  /* sorted input: a linear number of comparisons */
  calls = 0;
  qsort(a, n, sizeof *a, compare_ints);
  /* The limit is 400000 calls, while n log2 n would be about 3.5 million, so a sort that ignores
     existing order fails here. */
  KT_CHECK(calls <= 2UL * n);
  /* qsort_r passes its argument through */
  qsort_r(a, n, sizeof *a, descending_r, &counter);
  KT_CHECK(counter > 0);
  for (i = 1, sorted = 1; i < n; i++) sorted &= a[i - 1] >= a[i];
  KT_CHECK(sorted);
  /* zero and one element: no comparison at all */
  calls = 0;
  qsort(a, 0, sizeof *a, compare_ints);
  qsort(a, 1, sizeof *a, compare_ints);
  /* A null base is acceptable only because the count is 0 and nothing may be read through it. */
  qsort(0, 0, sizeof *a, compare_ints);
  KT_CHECK_EQ(calls, 0);

  for (i = 0; i < 300; i++) {
    /* 300 records share at most 100 keys, so equal keys are certain to occur, and each key fits in
       the byte that memset stores. */
    w[i].key = (int)(next_random(&seed) % 100);
    memset(w[i].body, w[i].key, sizeof w[i].body);
  }
  qsort(w, 300, sizeof *w, compare_wide);
  for (i = 0, sorted = 1; i < 300; i++) {
    sorted &= i == 0 || w[i - 1].key <= w[i].key;
    /* Checks the first and the last byte of the body, at both ends of the 1000-byte record. */
    sorted &= w[i].body[0] == (unsigned char)w[i].key && w[i].body[995] == (unsigned char)w[i].key;
  }
  KT_CHECK(sorted);
}

/* A comparator that answers at random: the sort must stay inside the array and only permute it. */
static unsigned chaos = 1;
static int compare_randomly(const void *a, const void *b) {
  (void)a, (void)b;
  /* The remainder 0, 1 or 2 becomes -1, 0 or 1. The fixed starting state of chaos makes each run
     give the same answers. */
  return (int)(next_random(&chaos) % 3) - 1;
}

static void inconsistent_order(void) {
  static unsigned char buffer[64 + 37 * 500 + 64];
  unsigned char *a = buffer + 64;
  unsigned long sum = 0, after = 0;
  int i, guards = 1;
  memset(buffer, 0xa5, sizeof buffer);
  /* Each byte is weighted by its offset within its 37-byte element plus one. At i = 38 the byte is
     266 mod 256 = 10 and the weight 2, adding 20. Swapping whole elements keeps the sum, while
     bytes that slip to another offset would normally change it. */
  for (i = 0; i < 37 * 500; i++) a[i] = (unsigned char)(i * 7), sum += a[i] * (unsigned long)(i % 37 + 1);
  qsort(a, 500, 37, compare_randomly);
  for (i = 0; i < 64; i++) guards &= buffer[i] == 0xa5 && buffer[64 + 37 * 500 + i] == 0xa5;
  KT_CHECK(guards);
  /* whole elements moved: each byte keeps its offset inside its element */
  for (i = 0; i < 37 * 500; i++) after += a[i] * (unsigned long)(i % 37 + 1);
  KT_CHECK_EQ(after, sum);
}

static void binary_search(void) {
  int a[100], i, key, found = 1;
  for (i = 0; i < 100; i++) a[i] = 2 * i;
  calls = 0;
  key = 4;
  KT_CHECK(bsearch(&key, a, 0, sizeof *a, compare_ints) == 0);
  KT_CHECK_EQ(calls, 0);
  /* Tries every length, so the halving is tested on odd and even ranges. Only even values are
     stored: 2 * i must be found at exactly a[i], and 2 * i + 1 falls in a gap or, for the last i,
     above the end of the range. */
  for (int n = 1; n <= 100; n++)
    for (i = 0; i < n; i++) {
      key = 2 * i;
      found &= bsearch(&key, a, n, sizeof *a, compare_ints) == &a[i];
      key = 2 * i + 1;
      found &= bsearch(&key, a, n, sizeof *a, compare_ints) == 0;
      key = -1;
      found &= bsearch(&key, a, n, sizeof *a, compare_ints) == 0;
    }
  KT_CHECK(found);
}

static void linear_search(void) {
  /* The table stays uninitialised on purpose: with n at 0, neither search may read an element. */
  int table[8], key = 5;
  size_t n = 0;
  int *p = lfind(&key, table, &n, sizeof *table, compare_ints);
  KT_CHECK(p == 0);
  p = lsearch(&key, table, &n, sizeof *table, compare_ints);
  KT_CHECK(p == &table[0]);
  KT_CHECK_EQ(n, 1);
  KT_CHECK_EQ(table[0], 5);
  key = 9;
  KT_CHECK(lsearch(&key, table, &n, sizeof *table, compare_ints) == &table[1]);
  key = 5;
  /* The key is already present, so lsearch returns its element and n must stay at 2. */
  KT_CHECK(lsearch(&key, table, &n, sizeof *table, compare_ints) == &table[0]);
  KT_CHECK_EQ(n, 2);
  key = 9;
  KT_CHECK(lfind(&key, table, &n, sizeof *table, compare_ints) == &table[1]);
}

static int compare_strings(const void *a, const void *b) { return strcmp(a, b); }

/* Only the last visit's kind and depth are kept, which is enough for a one-node tree. The first
   walk relies on walk_calls still being 0 from static initialisation; the later one resets it. */
static int walk_calls, walk_kind, walk_depth;
static void record_walk(const void *node, VISIT v, int depth) {
  (void)node;
  walk_calls++;
  walk_kind = v;
  walk_depth = depth;
}

static int freed;
static void free_key(void *k) {
  freed++;
  free(k);
}

static void trees(void) {
  void *root = 0;
  char name[16];
  int i;
  /* A tree node begins with its key pointer, so reading the result as char ** gives access to the
     stored key. */
  char **node;
  /* a one-node tree: one leaf visit at depth 0 */
  node = tsearch("only", &root, compare_strings);
  KT_CHECK(node && !strcmp(*node, "only"));
  twalk(root, record_walk);
  KT_CHECK_EQ(walk_calls, 1);
  KT_CHECK_EQ(walk_kind, leaf);
  KT_CHECK_EQ(walk_depth, 0);
  /* deleting the root: non-null result, empty tree */
  KT_CHECK(tdelete("only", &root, compare_strings) != 0);
  KT_CHECK(root == 0);
  KT_CHECK(tdelete("only", &root, compare_strings) == 0);
  KT_CHECK(tsearch("x", 0, compare_strings) == 0);
  KT_CHECK(tfind("x", 0, compare_strings) == 0);
  KT_CHECK(tdelete("x", 0, compare_strings) == 0);

  for (i = 0; i < 2000; i++) {
    char *k;
    /* 7919 shares no factor with 2000, so the products modulo 2000 run through every number once
       in scattered order: i = 1 gives k1919. The largest product, about 15.8 million, fits in an
       int. */
    snprintf(name, sizeof name, "k%d", i * 7919 % 2000);
    k = strdup(name);
    node = tsearch(k, &root, compare_strings);
    KT_CHECK(node && *node == k);
  }
  /* an existing key gives its node back */
  node = tsearch("k5", &root, compare_strings);
  /* The literal passed to tsearch must not have been stored, since tdestroy later hands every
     remaining key to free. */
  KT_CHECK(node && !strcmp(*node, "k5") && tfind("k5", &root, compare_strings) == (void *)node);
  for (i = 0; i < 2000; i += 2) {
    char **parent;
    snprintf(name, sizeof name, "k%d", i);
    node = tfind(name, &root, compare_strings);
    KT_CHECK(node != 0);
    if (!node) continue;
    {
      /* Fetch the key before tdelete releases the node. The string itself may be freed only
         afterwards, because the comparator still reads it during the deletion. */
      char *k = *node;
      parent = tdelete(name, &root, compare_strings);
      KT_CHECK(parent != 0);
      free(k);
    }
    KT_CHECK(tfind(name, &root, compare_strings) == 0);
  }
  walk_calls = 0;
  /* With L leaves the walk makes L + 3 * (1000 - L) calls; 400 leaves, for instance, would give
     2200. */
  twalk(root, record_walk);
  /* 1000 nodes: a leaf once, every other node three times */
  KT_CHECK(walk_calls > 1000 && walk_calls < 3000);
  freed = 0;
  tdestroy(root, free_key);
  /* Only the 1000 odd-numbered keys are left to free. */
  KT_CHECK_EQ(freed, 1000);
}

static void hash_tables(void) {
  /* The table keeps the key pointers and does not copy the strings, so they need storage that
     outlives it; the lookups below compare those pointers. */
  static char keys[20000][12];
  ENTRY *e, item;
  struct hsearch_data tab;
  int i, all = 1;
  /* The size is only a hint: after asking for 0, the table still has to take 20000 entries. */
  KT_CHECK(hcreate(0) != 0);
  for (i = 0; i < 20000; i++) {
    snprintf(keys[i], sizeof keys[i], "key%d", i);
    item.key = keys[i];
    item.data = (void *)(long)i;
    e = hsearch(item, ENTER);
    all &= e && e->data == (void *)(long)i;
  }
  KT_CHECK(all);
  for (i = 0; i < 20000; i++) {
    item.key = keys[i];
    e = hsearch(item, FIND);
    all &= e && e->data == (void *)(long)i && e->key == keys[i];
  }
  KT_CHECK(all);
  item.key = "absent";
  KT_CHECK(hsearch(item, FIND) == 0);
  /* entering an existing key keeps its data */
  item.key = "key17";
  item.data = 0;
  /* The returned entry must carry the old data, 17, and not the null just placed in item. */
  e = hsearch(item, ENTER);
  KT_CHECK(e && e->data == (void *)17L);
  hdestroy();

  /* hcreate_r requires the structure to be zeroed before its first use. */
  memset(&tab, 0, sizeof tab);
  KT_CHECK(hcreate_r(4, &tab) != 0);
  for (i = 0; i < 1000; i++) {
    item.key = keys[i];
    item.data = keys[i];
    /* The entry comes back through e, which is read only after the call has reported success. */
    all &= hsearch_r(item, ENTER, &e, &tab) && e->data == keys[i];
  }
  KT_CHECK(all);
  item.key = "key999";
  KT_CHECK(hsearch_r(item, FIND, &e, &tab) && e->key == keys[999]);
  item.key = "nothing";
  KT_CHECK(hsearch_r(item, FIND, &e, &tab) == 0);
  KT_CHECK(e == 0);
  hdestroy_r(&tab);
}

/* insque and remque see only the two leading pointers, so next and previous must come first and in
   this order. */
struct element {
  struct element *next, *previous;
  int value;
};

static void queues(void) {
  struct element a = {0, 0, 1}, b = {0, 0, 2}, c = {0, 0, 3};
  a.next = a.previous = &c; /* garbage that insque must overwrite */
  insque(&a, 0);
  KT_CHECK(a.next == 0 && a.previous == 0);
  insque(&c, &a);
  /* Inserting b directly after a puts it before c, giving a, b, c; this checks that the old
     successor's back link is updated too. */
  insque(&b, &a);
  KT_CHECK(a.next == &b && b.next == &c && c.next == 0);
  KT_CHECK(c.previous == &b && b.previous == &a && a.previous == 0);
  remque(&b);
  KT_CHECK(a.next == &c && c.previous == &a);
  /* Removing the head has no predecessor to relink; the new head c must end up with a null
     previous. */
  remque(&a);
  KT_CHECK(c.previous == 0);
  /* circular queues too */
  a.next = a.previous = &a;
  /* In a ring of one, a is both predecessor and successor, so both of its links must change to b. */
  insque(&b, &a);
  KT_CHECK(a.next == &b && b.next == &a && a.previous == &b && b.previous == &a);
  remque(&b);
  KT_CHECK(a.next == &a && a.previous == &a);
}

int main(void) {
  sorting();
  inconsistent_order();
  binary_search();
  linear_search();
  trees();
  hash_tables();
  queues();
  return kt_finish();
}
