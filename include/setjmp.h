/* <setjmp.h>: non-local jumps. */
#ifndef _SETJMP_H
#define _SETJMP_H

#include <features.h>

__KEST_BEGIN_DECLS

/* Words 0-11: x19-x30, word 13: sp, words 14-21: d8-d15, then one word and a 128-byte area
   that sigsetjmp uses for its return address, the saved mask and its caller's x19. */
typedef struct __jmp_buf_tag {
    unsigned long __regs[22];
    unsigned long __saved_return;
    unsigned long __mask[128 / sizeof(unsigned long)];
} jmp_buf[1];

#if __KEST_POSIX
typedef jmp_buf sigjmp_buf;
#endif

int setjmp(jmp_buf) __attribute__((__returns_twice__));
__KEST_NORETURN void longjmp(jmp_buf, int);
#define setjmp setjmp

#if __KEST_XOPEN || __KEST_DEFAULT
int _setjmp(jmp_buf) __attribute__((__returns_twice__));
__KEST_NORETURN void _longjmp(jmp_buf, int);
#endif

#if __KEST_POSIX
int sigsetjmp(sigjmp_buf, int) __attribute__((__returns_twice__));
__KEST_NORETURN void siglongjmp(sigjmp_buf, int);
#endif

__KEST_END_DECLS

#endif
