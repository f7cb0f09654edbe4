/* <sys/swap.h>: swap areas. */
#ifndef _SYS_SWAP_H
#define _SYS_SWAP_H

#include <features.h>

/* Starts and stops swapping on a device or file; swapon flags of 0x8005 combine SWAP_FLAG_PREFER
   with priority 5. */
__KEST_BEGIN_DECLS

#define SWAP_FLAG_PREFER 0x8000
#define SWAP_FLAG_PRIO_MASK 0x7fff
#define SWAP_FLAG_PRIO_SHIFT 0
#define SWAP_FLAG_DISCARD 0x10000

int swapon(const char *, int) __KEST_NOEXCEPT;
int swapoff(const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_SWAP_H */
