/* <ifaddrs.h>: the addresses of the network interfaces. */
#ifndef _IFADDRS_H
#define _IFADDRS_H

#include <features.h>
#include <sys/socket.h>

/* Declares the interface address list: getifaddrs builds a linked list and freeifaddrs releases
   it. */
__KEST_BEGIN_DECLS

struct ifaddrs {
    struct ifaddrs *ifa_next;
    char *ifa_name;
    unsigned int ifa_flags;
    struct sockaddr *ifa_addr;
    struct sockaddr *ifa_netmask;
    /* Both members share one pointer; ifa_flags tells whether it is a broadcast address or the far
       end of a point-to-point link. */
    union {
        struct sockaddr *ifu_broadaddr;
        struct sockaddr *ifu_dstaddr;
    } ifa_ifu;
    void *ifa_data;
};
#define ifa_broadaddr ifa_ifu.ifu_broadaddr
#define ifa_dstaddr ifa_ifu.ifu_dstaddr

int getifaddrs(struct ifaddrs **) __KEST_NOEXCEPT;
/* Takes the head of the list and frees the whole of it, so entries must not be freed singly. */
void freeifaddrs(struct ifaddrs *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _IFADDRS_H */
