/* <netinet/ether.h>: Ethernet address conversion. */
#ifndef _NETINET_ETHER_H
#define _NETINET_ETHER_H

#include <features.h>

/* Converts Ethernet addresses between six octets and colon-separated hexadecimal text, and maps
   them to and from host names. */
__KEST_BEGIN_DECLS

#ifndef __KEST_DEFINED_struct_ether_addr
# define __KEST_DEFINED_struct_ether_addr
struct ether_addr {
    unsigned char ether_addr_octet[6];
} __KEST_ATTRIBUTE((__packed__));
#endif

/* The result is in static storage, overwritten by a later call. */
char *ether_ntoa(const struct ether_addr *) __KEST_NOEXCEPT;
struct ether_addr *ether_aton(const char *) __KEST_NOEXCEPT;
/* The buffer needs 18 bytes: twelve digits, five colons and the terminating null. */
char *ether_ntoa_r(const struct ether_addr *, char *) __KEST_NOEXCEPT;
struct ether_addr *ether_aton_r(const char *, struct ether_addr *) __KEST_NOEXCEPT;
int ether_line(const char *, struct ether_addr *, char *) __KEST_NOEXCEPT;
int ether_ntohost(char *, const struct ether_addr *) __KEST_NOEXCEPT;
int ether_hostton(const char *, struct ether_addr *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _NETINET_ETHER_H */
