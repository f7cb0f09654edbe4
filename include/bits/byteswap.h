/*
 * <bits/byteswap.h>: the byte-reversal helpers shared by <byteswap.h> and
 * <endian.h>.  Each is one instruction (REV) on AArch64.
 */
#ifndef _BITS_BYTESWAP_H
#define _BITS_BYTESWAP_H

#include <bits/kest_types.h>

static __inline __kest_uint16_t __bswap_16(__kest_uint16_t __x) {
    return __builtin_bswap16(__x);
}
static __inline __kest_uint32_t __bswap_32(__kest_uint32_t __x) {
    return __builtin_bswap32(__x);
}
static __inline __kest_uint64_t __bswap_64(__kest_uint64_t __x) {
    return __builtin_bswap64(__x);
}

#endif /* _BITS_BYTESWAP_H */
