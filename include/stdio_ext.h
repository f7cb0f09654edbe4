/* <stdio_ext.h>: stream introspection for portability libraries. */
#ifndef _STDIO_EXT_H
#define _STDIO_EXT_H

#include <stdio.h>

/* Gives portability code a way to examine a FILE's buffer and mode, and adjust them, without
   knowing its layout. */
__KEST_BEGIN_DECLS

#define FSETLOCKING_QUERY 0
#define FSETLOCKING_INTERNAL 1
#define FSETLOCKING_BYCALLER 2

size_t __fbufsize(FILE *) __KEST_NOEXCEPT;
size_t __fpending(FILE *) __KEST_NOEXCEPT;
int __flbf(FILE *) __KEST_NOEXCEPT;
int __freadable(FILE *) __KEST_NOEXCEPT;
int __fwritable(FILE *) __KEST_NOEXCEPT;
int __freading(FILE *) __KEST_NOEXCEPT;
int __fwriting(FILE *) __KEST_NOEXCEPT;
int __fsetlocking(FILE *, int) __KEST_NOEXCEPT;
/* Alone in this group it has no __KEST_NOEXCEPT; flushing may have to write. */
void _flushlbf(void);
void __fpurge(FILE *) __KEST_NOEXCEPT;
void __fseterr(FILE *) __KEST_NOEXCEPT;
size_t __freadahead(FILE *) __KEST_NOEXCEPT;
const char *__freadptr(FILE *, size_t *) __KEST_NOEXCEPT;
/* The count must not exceed the size __freadptr stored. */
void __freadptrinc(FILE *, size_t) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _STDIO_EXT_H */
