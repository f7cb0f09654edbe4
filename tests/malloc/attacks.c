/* Attacks on the allocator's metadata, each in a child process. An attack the allocator sees must
 * end the child at once by SIGSEGV or SIGTRAP with nothing printed; one it cannot see must leave
 * the child running with its data intact. The table says which is expected of each; the program
 * prints one line per attack with what happened. */
/* The attacks use freed pointers on purpose. */
#pragma GCC diagnostic ignored "-Wuse-after-free"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>

#include "ktest.h"

/* <string.h> comes with the string functions; these two exist already. */
void *memset(void *, int, size_t);
void *memcpy(void *, const void *, size_t);

static void *opaque(void *p) {
  __asm__ __volatile__("" : "+r"(p)::"memory");
  return p;
}

static void fill(unsigned char *p, size_t n, int v) {
  for (size_t i = 0; i < n; i++) p[i] = (unsigned char)(v + i);
}

static int intact(const unsigned char *p, size_t n, int v) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != (unsigned char)(v + i)) return 0;
  return 1;
}

/* Two blocks of one size that are neighbours in a slab: q's slot directly after p's. */
static void neighbours(size_t n, size_t stride, unsigned char **p, unsigned char **q) {
  static unsigned char *seen[64];
  for (int i = 0; i < 64; i++) seen[i] = opaque(malloc(n));
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++)
      if ((uintptr_t)seen[j] - (uintptr_t)seen[i] == stride) {
        *p = seen[i];
        *q = seen[j];
        return;
      }
  *p = *q = NULL;
}

static int double_free_immediate(void *arg) {
  (void)arg;
  void *p = opaque(malloc(40));
  free(p);
  free(opaque(p));
  return 0;
}

static int double_free_delayed(void *arg) {
  (void)arg;
  void *keep = opaque(malloc(40)); /* keeps p's slab from being released */
  void *p = opaque(malloc(40));
  free(p);
  /* Other traffic in classes far from p's, so p's slot is not handed out again in between (that
   * case, a double free of a live block, is the same-address attack below). */
  static void *others[500];
  for (int i = 0; i < 500; i++) others[i] = opaque(malloc(256 + (size_t)(i % 50) * 24));
  for (int i = 0; i < 500; i += 2) free(others[i]);
  free(opaque(p));
  free(keep);
  return 0;
}

/* After the slot is reused by a block of the same size the stale pointer is usually displaced
 * from the new one; only a slot without slack reuses the very same address. */
static int double_free_after_reuse(void *arg) {
  (void)arg;
  unsigned char *p, *q;
  /* The displacement is chosen at random: retry until the new block does not start at the old
   * address (that case is the next attack). */
  for (int i = 0;; i++) {
    p = opaque(malloc(200)); /* a 240-byte slot: room to displace by 16 or 32 */
    free(p);
    q = opaque(malloc(200));
    if (q != p) break;
    free(q);
    if (i == 50) return 4;
  }
  fill(q, 200, 7);
  free(opaque(p));
  return intact(q, 200, 7) ? 0 : 3;
}

static int double_free_same_address(void *arg) {
  (void)arg;
  unsigned char *keep = opaque(malloc(12)); /* keeps the slab from being released */
  unsigned char *p = opaque(malloc(12));    /* a 16-byte slot: no slack, no displacement */
  free(p);
  unsigned char *q = NULL;
  for (int i = 0; i < 100 && q != p; i++) q = opaque(malloc(12));
  if (q != p) return 4; /* the slot did not come back: nothing to show */
  fill(q, 12, 1);
  free(opaque(p)); /* frees q: the allocator cannot tell the two pointers apart */
  free(keep);
  return intact(q, 12, 1) ? 0 : 3;
}

static int free_middle(void *arg) {
  size_t offset = (size_t)(uintptr_t)arg;
  unsigned char *p = opaque(malloc(200));
  memset(p, 0x41, 200);
  free(opaque(p + offset));
  return 0;
}

static int free_stack(void *arg) {
  (void)arg;
  unsigned char buf[256] __attribute__((aligned(16)));
  memset(buf, 0, sizeof buf);
  free(opaque(buf + 64));
  return 0;
}

/* A pointer into one slab carrying the header of a block of another slab. */
static int free_foreign_header(void *arg) {
  (void)arg;
  unsigned char *a = opaque(malloc(40));
  unsigned char *b = opaque(malloc(3000));
  memcpy(b + 1024 - 4, a - 4, 4);
  free(opaque(b + 1024));
  return 0;
}

static int overflow_then_free(void *arg) {
  size_t bytes = (size_t)(uintptr_t)arg;
  unsigned char *p, *q;
  /* 92 bytes fill a 96-byte slot exactly (no slack, so never displaced): the first byte past
   * them is the next slot's header */
  neighbours(92, 96, &p, &q);
  if (!p) return 5;
  fill(q, 92, 9);
  memset((unsigned char *)opaque(p) + 92, 0x41, bytes);
  free(p);
  free(q);
  return 0;
}

static int one_byte_into_reserved_then_free(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(50)); /* a 64-byte slot: 10 bytes reserved after the block */
  fill(opaque(p), 51, 2);
  free(p);
  return 0;
}

static int one_byte_into_reserved_then_usable_size(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(50));
  fill(opaque(p), 51, 2);
  return (int)malloc_usable_size(p);
}

static int one_byte_into_reserved_then_realloc(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(50));
  fill(opaque(p), 51, 2);
  p = realloc(p, 52);
  return p ? 0 : 6;
}

static int realloc_freed(void *arg) {
  (void)arg;
  void *p = opaque(malloc(80));
  free(p);
  void *q = realloc(opaque(p), 200);
  return q ? 0 : 6;
}

/* The slab header's descriptor pointer replaced by one to a forged descriptor in ordinary memory:
 * the forged record is consistent in itself but its page lacks the check word. */
static int corrupt_descriptor_pointer(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(1000));
  uint16_t offset;
  memcpy(&offset, p - 2, 2);
  unsigned char *base = p - 16 * (size_t)offset - 16;
  uint64_t *forged = opaque(calloc(8, 8));
  forged[2] = (uint64_t)(uintptr_t)base; /* slab */
  forged[3] = 0;                         /* masks: nothing ready or returned */
  forged[4] = (uint64_t)31 | (uint64_t)1 << 5 | (uint64_t)20 << 6; /* 32 slots, releasable, class 20 */
  memcpy(base, &forged, 8);
  free(p);
  return 0;
}

static int corrupt_descriptor_pointer_garbage(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(1000));
  uint16_t offset;
  memcpy(&offset, p - 2, 2);
  memset(p - 16 * (size_t)offset - 16, 0x41, 8);
  free(p);
  return 0;
}

/* Writing after free into a block, then allocating again, leaves other blocks intact. */
static int write_after_free(void *arg) {
  (void)arg;
  unsigned char *p = opaque(malloc(300));
  unsigned char *keep = opaque(malloc(300));
  fill(keep, 300, 5);
  free(p);
  memset(p, 0x41, 300);
  unsigned char *q = opaque(malloc(300));
  memset(q, 0, 300);
  free(q);
  return intact(keep, 300, 5) ? 0 : 3;
}

enum expectation { dies, survives };

static const struct {
  const char *name;
  int (*run)(void *);
  uintptr_t arg;
  enum expectation expect;
} attacks[] = {
    {"double free, immediate", double_free_immediate, 0, dies},
    {"double free, delayed", double_free_delayed, 0, dies},
    {"double free after the slot was reused (displaced)", double_free_after_reuse, 0, dies},
    {"double free after reuse at the same address (no slack)", double_free_same_address, 0, survives},
    {"free of a misaligned interior pointer", free_middle, 8, dies},
    {"free of an aligned interior pointer", free_middle, 48, dies},
    {"free of a stack address", free_stack, 0, dies},
    {"free of a pointer carrying another slab's header", free_foreign_header, 0, dies},
    {"one-byte overflow into the next slot's header, then free", overflow_then_free, 1, dies},
    {"32-byte overflow into the next slot, then free", overflow_then_free, 32, dies},
    {"one-byte overflow into reserved bytes, then free", one_byte_into_reserved_then_free, 0, survives},
    {"one-byte overflow into reserved bytes, then malloc_usable_size", one_byte_into_reserved_then_usable_size, 0,
     dies},
    {"one-byte overflow into reserved bytes, then realloc", one_byte_into_reserved_then_realloc, 0, dies},
    {"realloc of a freed pointer", realloc_freed, 0, dies},
    {"descriptor pointer replaced by a forged descriptor", corrupt_descriptor_pointer, 0, dies},
    {"descriptor pointer overwritten with garbage", corrupt_descriptor_pointer_garbage, 0, dies},
    {"write after free, other blocks", write_after_free, 0, survives},
};

int main(void) {
  for (unsigned i = 0; i < sizeof attacks / sizeof attacks[0]; i++) {
    struct kt_child c;
    KT_CHECK_EQ(kt_run_child(attacks[i].run, (void *)attacks[i].arg, &c), 0);
    int died = !c.exited && (c.status == KT_SIGSEGV || c.status == KT_SIGTRAP);
    /* An emulator reports the signal that ended its guest on its own standard error. */
    int quiet = c.out_len == 0 && (c.err_len == 0 || kt_starts_with(c.err, "qemu: uncaught target signal"));
    kt_write(1, died ? "detected  " : c.exited && c.status == 0 ? "survived  " : "other     ");
    kt_write(1, attacks[i].name);
    if (!c.exited) {
      kt_write(1, " (signal ");
      kt_write_long(1, c.status);
      kt_write(1, ")");
    } else if (c.status) {
      kt_write(1, " (exit ");
      kt_write_long(1, c.status);
      kt_write(1, ")");
    }
    kt_write(1, "\n");
    KT_CHECK(quiet);
    if (attacks[i].expect == dies)
      KT_CHECK(died);
    else
      KT_CHECK(c.exited && c.status == 0);
    if ((attacks[i].expect == dies) != died) {
      kt_write(2, "  unexpected outcome: ");
      kt_write(2, attacks[i].name);
      kt_write(2, "\n");
    }
  }
  return kt_finish();
}
