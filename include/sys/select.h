/* <sys/select.h>: synchronous I/O multiplexing. */
#ifndef _SYS_SELECT_H
#define _SYS_SELECT_H

#include <features.h>

#define __KEST_NEED_time_t
#define __KEST_NEED_suseconds_t
#define __KEST_NEED_struct_timeval
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_sigset_t
#include <bits/kest_types.h>

/* A descriptor set is a bit array that the macros edit in place. select and pselect overwrite the
   sets passed to them with the descriptors found ready, so a loop must refill its sets before
   waiting again. pselect also swaps in a signal mask for the length of the wait. */
__KEST_BEGIN_DECLS

#define FD_SETSIZE 1024

typedef unsigned long fd_mask;

typedef struct {
    unsigned long fds_bits[FD_SETSIZE / (8 * sizeof(long))];
} fd_set;

#define __KEST_FD_BITS (8 * sizeof(long))
#define FD_ZERO(s) __builtin_memset((s), 0, sizeof(fd_set))
/* d must lie between 0 and 1023, since it indexes the array as given. With 64-bit longs,
   descriptor 70 is bit 6 of word 1. */
#define FD_SET(d, s) \
    ((void)((s)->fds_bits[(d) / __KEST_FD_BITS] |= (1UL << ((d) % __KEST_FD_BITS))))
#define FD_CLR(d, s) \
    ((void)((s)->fds_bits[(d) / __KEST_FD_BITS] &= ~(1UL << ((d) % __KEST_FD_BITS))))
#define FD_ISSET(d, s) (((s)->fds_bits[(d) / __KEST_FD_BITS] & (1UL << ((d) % __KEST_FD_BITS))) != 0)
#if __KEST_DEFAULT
# define NFDBITS __KEST_FD_BITS
#endif

int select(int, fd_set *__KEST_RESTRICT, fd_set *__KEST_RESTRICT, fd_set *__KEST_RESTRICT,
           struct timeval *__KEST_RESTRICT);
int pselect(int, fd_set *__KEST_RESTRICT, fd_set *__KEST_RESTRICT, fd_set *__KEST_RESTRICT,
            const struct timespec *__KEST_RESTRICT, const sigset_t *__KEST_RESTRICT);

__KEST_END_DECLS

#endif /* _SYS_SELECT_H */
