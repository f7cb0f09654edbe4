/* Output without stdio: one write per call. */
#ifndef SAY_H
#define SAY_H
#include <sys/syscall.h>
#include <unistd.h>

static inline void say(const char *s) {
  unsigned long n = 0;
  while (s[n]) n++;
  syscall(SYS_write, 1, s, n);
}

static inline void say_number(long v) {
  char buf[24], *p = buf + sizeof buf;
  /* Negating after the conversion to unsigned keeps the most negative long well defined. */
  unsigned long u = v < 0 ? -(unsigned long)v : (unsigned long)v;
  *--p = 0;
  /* Digits are stored backwards from the end; testing after the first one makes 0 print as "0". */
  do *--p = (char)('0' + u % 10); while (u /= 10);
  if (v < 0) *--p = '-';
  say(p);
}
#endif
