/* <netinet/in_systm.h>: the network-order integer names of the old protocol headers. */
#ifndef _NETINET_IN_SYSTM_H
#define _NETINET_IN_SYSTM_H

#include <features.h>

#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

typedef uint16_t n_short;
typedef uint32_t n_long;
typedef uint32_t n_time; /* milliseconds since midnight UTC */

__KEST_END_DECLS

#endif /* _NETINET_IN_SYSTM_H */
