/*
 * <endian.h>: the byte order of this machine and conversions between it and
 * big- or little-endian values of 16, 32 and 64 bits.
 */
#ifndef _ENDIAN_H
#define _ENDIAN_H

#include <features.h>
#include <bits/byteswap.h>

/* Picks the byte order from the compiler's __AARCH64EB__ macro, then defines each conversion as
   either a byte swap or a plain cast, so nothing is tested at run time. A swap undoes itself, so
   the hto and toh forms for one width and order share a definition. */
#define __LITTLE_ENDIAN 1234
#define __BIG_ENDIAN 4321
#define __PDP_ENDIAN 3412
#if defined(__AARCH64EB__)
# define __BYTE_ORDER __BIG_ENDIAN
#else
# define __BYTE_ORDER __LITTLE_ENDIAN
#endif
#define __FLOAT_WORD_ORDER __BYTE_ORDER

#define LITTLE_ENDIAN __LITTLE_ENDIAN
#define BIG_ENDIAN __BIG_ENDIAN
#define PDP_ENDIAN __PDP_ENDIAN
#define BYTE_ORDER __BYTE_ORDER

#if __BYTE_ORDER == __LITTLE_ENDIAN
/* On a little-endian machine htobe16(0x1234) gives 0x3412, while htole16 keeps the value and only
   converts it to 16 bits. */
# define htobe16(x) __bswap_16(x)
# define htole16(x) ((__kest_uint16_t)(x))
# define be16toh(x) __bswap_16(x)
# define le16toh(x) ((__kest_uint16_t)(x))
# define htobe32(x) __bswap_32(x)
# define htole32(x) ((__kest_uint32_t)(x))
# define be32toh(x) __bswap_32(x)
# define le32toh(x) ((__kest_uint32_t)(x))
# define htobe64(x) __bswap_64(x)
# define htole64(x) ((__kest_uint64_t)(x))
# define be64toh(x) __bswap_64(x)
# define le64toh(x) ((__kest_uint64_t)(x))
#else
# define htobe16(x) ((__kest_uint16_t)(x))
# define htole16(x) __bswap_16(x)
# define be16toh(x) ((__kest_uint16_t)(x))
# define le16toh(x) __bswap_16(x)
# define htobe32(x) ((__kest_uint32_t)(x))
# define htole32(x) __bswap_32(x)
# define be32toh(x) ((__kest_uint32_t)(x))
# define le32toh(x) __bswap_32(x)
# define htobe64(x) ((__kest_uint64_t)(x))
# define htole64(x) __bswap_64(x)
# define be64toh(x) ((__kest_uint64_t)(x))
# define le64toh(x) __bswap_64(x)
#endif

#endif /* _ENDIAN_H */
