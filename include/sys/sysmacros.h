/*
 * <sys/sysmacros.h>: the major and minor numbers of a device number.
 *
 * Linux splits a 64-bit dev_t as follows: major bits 0-11 at bits 8-19 and
 * bits 12-31 at bits 44-63; minor bits 0-7 at bits 0-7 and bits 8-31 at
 * bits 20-43.
 */
#ifndef _SYS_SYSMACROS_H
#define _SYS_SYSMACROS_H

#include <features.h>

#define major(dev) \
    ((unsigned int)((((unsigned long)(dev) >> 32) & 0xfffff000UL) | \
                    (((unsigned long)(dev) >> 8) & 0x00000fffUL)))
#define minor(dev) \
    ((unsigned int)((((unsigned long)(dev) >> 12) & 0xffffff00UL) | \
                    ((unsigned long)(dev) & 0x000000ffUL)))
#define makedev(ma, mi) \
    ((((unsigned long)(ma) & 0xfffff000UL) << 32) | \
     (((unsigned long)(ma) & 0x00000fffUL) << 8) | \
     (((unsigned long)(mi) & 0xffffff00UL) << 12) | \
     ((unsigned long)(mi) & 0x000000ffUL))

#endif /* _SYS_SYSMACROS_H */
