/* The macro-only headers do what programs use them for: the BSD list macros keep their links
 * consistent through inserts and removals, byte-order conversions and device numbers round trip,
 * and the bit-map helpers of <sys/param.h> address the right bits. */
#include <alloca.h>
#include <byteswap.h>
#include <endian.h>
#include <stdint.h>
#include <string.h>
#include <sys/param.h>
#include <sys/queue.h>
#include <sys/sysmacros.h>

#include "ktest.h"

/* Checks header macros by running them on small, known data and comparing the results with worked
   values. One set of nodes is threaded through five kinds of list at once, which works because a
   node carries separate links for each kind. Each list is built out of order, trimmed, then walked
   into an array whose contents prove the links. A second group of checks covers byte swapping,
   device numbers, bit maps and rounding, and main runs both groups before kt_finish supplies the
   exit status. */
struct node {
  int v;
  TAILQ_ENTRY(node) tq;
  LIST_ENTRY(node) l;
  SLIST_ENTRY(node) sl;
  STAILQ_ENTRY(node) stq;
  CIRCLEQ_ENTRY(node) cq;
};
TAILQ_HEAD(tq_head, node);
LIST_HEAD(l_head, node);
SLIST_HEAD(sl_head, node);
STAILQ_HEAD(stq_head, node);
CIRCLEQ_HEAD(cq_head, node);

/* Copies the values in list order, or from tail to head when reverse is nonzero, and returns how
   many were written. There is no bound on out, so the caller's array must hold the whole list. */
static int tq_values(struct tq_head *h, int *out, int reverse) {
  struct node *n;
  int k = 0;
  if (reverse) {
    TAILQ_FOREACH_REVERSE(n, h, tq_head, tq) out[k++] = n->v;
  } else {
    TAILQ_FOREACH(n, h, tq) out[k++] = n->v;
  }
  return k;
}

static void lists(void) {
  struct node n[6];
  int i, got[8], k;
  /* Each value equals its node's index, so an expected order can be read directly as node numbers. */
  for (i = 0; i < 6; i++) n[i].v = i;

  struct tq_head tq = TAILQ_HEAD_INITIALIZER(tq);
  TAILQ_INSERT_TAIL(&tq, &n[1], tq);
  TAILQ_INSERT_HEAD(&tq, &n[0], tq);
  TAILQ_INSERT_TAIL(&tq, &n[3], tq);
  TAILQ_INSERT_AFTER(&tq, &n[3], &n[4], tq);
  /* The inserts give 1, then 0 1, 0 1 3, 0 1 3 4 and finally 0 1 2 3 4, so position i must hold
     value i. */
  TAILQ_INSERT_BEFORE(&n[3], &n[2], tq);
  k = tq_values(&tq, got, 0);
  KT_CHECK_EQ(k, 5);
  for (i = 0; i < 5; i++) KT_CHECK_EQ(got[i], i);
  TAILQ_REMOVE(&tq, &n[4], tq); /* the tail: the head's last pointer must follow */
  TAILQ_REMOVE(&tq, &n[0], tq);
  KT_CHECK(TAILQ_LAST(&tq, tq_head) == &n[3]);
  KT_CHECK(TAILQ_PREV(&n[2], tq_head, tq) == &n[1]);
  k = tq_values(&tq, got, 1);
  KT_CHECK_EQ(k, 3);
  KT_CHECK(got[0] == 3 && got[1] == 2 && got[2] == 1);

  struct l_head l;
  LIST_INIT(&l);
  LIST_INSERT_HEAD(&l, &n[2], l);
  LIST_INSERT_HEAD(&l, &n[0], l);
  LIST_INSERT_AFTER(&n[0], &n[1], l);
  /* Node 5 goes in ahead of the first element and straight out again, so the head pointer must be
     updated twice to leave 0 1 2. */
  LIST_INSERT_BEFORE(&n[0], &n[5], l);
  LIST_REMOVE(&n[5], l);
  struct node *p;
  k = 0;
  LIST_FOREACH(p, &l, l) got[k++] = p->v;
  KT_CHECK(k == 3 && got[0] == 0 && got[1] == 1 && got[2] == 2);

  struct sl_head sl = SLIST_HEAD_INITIALIZER(sl);
  SLIST_INSERT_HEAD(&sl, &n[2], sl);
  SLIST_INSERT_HEAD(&sl, &n[0], sl);
  SLIST_INSERT_AFTER(&n[0], &n[1], sl);
  /* Single links have no way back, so the removal searches from the head for the predecessor; 0 1
     2 becomes 0 2. */
  SLIST_REMOVE(&sl, &n[1], node, sl);
  k = 0;
  SLIST_FOREACH(p, &sl, sl) got[k++] = p->v;
  KT_CHECK(k == 2 && got[0] == 0 && got[1] == 2);

  struct stq_head stq = STAILQ_HEAD_INITIALIZER(stq);
  STAILQ_INSERT_TAIL(&stq, &n[1], stq);
  STAILQ_INSERT_HEAD(&stq, &n[0], stq);
  STAILQ_INSERT_TAIL(&stq, &n[2], stq);
  STAILQ_REMOVE(&stq, &n[2], node, stq); /* removing the tail moves the last pointer back */
  /* Appending after a tail removal tests that last pointer: if it still referred to node 2, node 3
     would be linked there and missing from the walk. */
  STAILQ_INSERT_TAIL(&stq, &n[3], stq);
  STAILQ_REMOVE_HEAD(&stq, stq);
  k = 0;
  STAILQ_FOREACH(p, &stq, stq) got[k++] = p->v;
  KT_CHECK(k == 2 && got[0] == 1 && got[1] == 3);

  struct cq_head cq;
  CIRCLEQ_INIT(&cq);
  KT_CHECK(CIRCLEQ_EMPTY(&cq));
  CIRCLEQ_INSERT_HEAD(&cq, &n[1], cq);
  CIRCLEQ_INSERT_TAIL(&cq, &n[2], cq);
  CIRCLEQ_INSERT_BEFORE(&cq, &n[1], &n[0], cq);
  CIRCLEQ_INSERT_AFTER(&cq, &n[2], &n[3], cq);
  CIRCLEQ_REMOVE(&cq, &n[3], cq);
  k = 0;
  CIRCLEQ_FOREACH_REVERSE(p, &cq, cq) got[k++] = p->v;
  KT_CHECK(k == 3 && got[0] == 2 && got[1] == 1 && got[2] == 0);
  /* The loop form wraps past the head, so the successor of the last node, 2, is the first node, 0. */
  KT_CHECK(CIRCLEQ_LOOP_NEXT(&cq, &n[2], cq) == &n[0]);
}

static void bytes_and_numbers(void) {
  KT_CHECK_EQ(bswap_16(0x1234), 0x3412);
  KT_CHECK_EQ(bswap_32(0x12345678u), 0x78563412u);
  KT_CHECK(bswap_64(0x0102030405060708ull) == 0x0807060504030201ull);
  uint32_t v = 0x11223344u, be = htobe32(v);
  unsigned char b[4];
  /* Looking at the bytes in memory shows the actual storage order, which a round trip alone would
     not. */
  memcpy(b, &be, 4);
  KT_CHECK(b[0] == 0x11 && b[3] == 0x44);
  KT_CHECK_EQ(be32toh(be), v);
  KT_CHECK(le64toh(htole64(0x8000000000000001ull)) == 0x8000000000000001ull);
  KT_CHECK_EQ(BYTE_ORDER, LITTLE_ENDIAN);

  /* Device numbers with every field wider than the old 8/8 split. */
  unsigned long dev = makedev(0x12345u, 0xabcdefu);
  KT_CHECK_EQ(major(dev), 0x12345u);
  KT_CHECK_EQ(minor(dev), 0xabcdefu);
  KT_CHECK_EQ(makedev(8, 1), 0x801ul); /* /dev/sda1 */

  unsigned char map[4] = {0};
  setbit(map, 9);
  /* Bit 9 is bit 1 of byte 1 (9 / 8 = 1, 9 % 8 = 1), so that byte becomes 2. */
  KT_CHECK(isset(map, 9) && !isset(map, 8) && map[1] == 2);
  clrbit(map, 9);
  KT_CHECK(isclr(map, 9));
  /* Both helpers round up: 4097 bytes need two 4096-byte units, and 5 goes to the next multiple of
     4. */
  KT_CHECK_EQ(howmany(4097, 4096), 2);
  KT_CHECK_EQ(roundup(5, 4), 8);
  KT_CHECK(powerof2(64) && !powerof2(96));
  KT_CHECK_EQ(MIN(3, -1), -1);
  KT_CHECK_EQ(MAX(3, -1), 3);

  char *s = alloca(32);
  memset(s, 'x', 32);
  KT_CHECK(s[31] == 'x');
}

int main(void) {
  lists();
  bytes_and_numbers();
#ifndef __STDC_ISO_10646__
  /* Negating a string literal gives 0, so this check fails at run time if the macro is undefined. */
  KT_CHECK(!"__STDC_ISO_10646__ is predefined");
#endif
  return kt_finish();
}
