/* Included by the string tests: a page of memory between two inaccessible ones, made with raw mmap
 * and mprotect calls, so that a read past either end of it kills the test with SIGSEGV. */
#ifndef GUARDED_PAGE_H
#define GUARDED_PAGE_H

#include <sys/syscall.h>
#include <unistd.h>

#define GUARDED_PAGE_SIZE 4096

/* Three pages: none, read/write, none; the middle one, or null. */
static __attribute__((unused)) char *middle_page(void) {
  long p = syscall(SYS_mmap, 0, 3 * GUARDED_PAGE_SIZE, 3 /* read|write */, 0x22 /* private|anonymous */, -1, 0);
  if (p < 0 && p > -4096) return 0;
  syscall(SYS_mprotect, p, GUARDED_PAGE_SIZE, 0);
  syscall(SYS_mprotect, p + 2 * GUARDED_PAGE_SIZE, GUARDED_PAGE_SIZE, 0);
  return (char *)p + GUARDED_PAGE_SIZE;
}

#endif
