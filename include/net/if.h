/* <net/if.h>: network interface names and indexes. */
#ifndef _NET_IF_H
#define _NET_IF_H

#include <features.h>

/* Maps interface names to indexes and back, and by default also lays out the records passed to the
   kernel's interface ioctls. A caller writes the interface name into an ifreq, issues a request
   and reads the union member belonging to that request; ifconf instead describes a buffer for an
   array of ifreq. */
__KEST_BEGIN_DECLS

#define IF_NAMESIZE 16

struct if_nameindex {
    /* An entry with index 0 and a null name ends the array from if_nameindex. */
    unsigned int if_index;
    char *if_name;
};

unsigned int if_nametoindex(const char *) __KEST_NOEXCEPT;
/* The buffer must hold IF_NAMESIZE bytes: 15 characters and the terminating null. */
char *if_indextoname(unsigned int, char *) __KEST_NOEXCEPT;
struct if_nameindex *if_nameindex(void) __KEST_NOEXCEPT;
void if_freenameindex(struct if_nameindex *) __KEST_NOEXCEPT;

#if __KEST_DEFAULT
# include <sys/socket.h>

/* The kernel's <linux/if.h> has the same flags and records: whichever of the
   two is included first defines them. Coming first, this header turns the
   kernel's copies off through its __UAPI_DEF_ switches; coming second, it
   leaves them to the kernel's. */
#endif
#if __KEST_DEFAULT && !defined(_LINUX_IF_H)
/* These must be 0 before <linux/if.h> is read, or its definitions would collide with the ones
   below. */
# define __UAPI_DEF_IF_IFCONF 0
# define __UAPI_DEF_IF_IFMAP 0
# define __UAPI_DEF_IF_IFNAMSIZ 0
# define __UAPI_DEF_IF_IFREQ 0
# define __UAPI_DEF_IF_NET_DEVICE_FLAGS 0
# define __UAPI_DEF_IF_NET_DEVICE_FLAGS_LOWER_UP_DORMANT_ECHO 0

# define IFNAMSIZ IF_NAMESIZE

# define IFF_UP 0x1
# define IFF_BROADCAST 0x2
# define IFF_DEBUG 0x4
# define IFF_LOOPBACK 0x8
# define IFF_POINTOPOINT 0x10
# define IFF_NOTRAILERS 0x20
# define IFF_RUNNING 0x40
# define IFF_NOARP 0x80
# define IFF_PROMISC 0x100
# define IFF_ALLMULTI 0x200
# define IFF_MASTER 0x400
# define IFF_SLAVE 0x800
# define IFF_MULTICAST 0x1000
# define IFF_PORTSEL 0x2000
# define IFF_AUTOMEDIA 0x4000
# define IFF_DYNAMIC 0x8000
/* From here the flags need more than 16 bits and do not fit the short ifr_flags. */
# define IFF_LOWER_UP 0x10000
# define IFF_DORMANT 0x20000
# define IFF_ECHO 0x40000

struct ifmap {
    unsigned long mem_start;
    unsigned long mem_end;
    unsigned short base_addr;
    unsigned char irq;
    unsigned char dma;
    unsigned char port;
};

struct ifreq {
    union {
        char ifrn_name[IFNAMSIZ];
    } ifr_ifrn;
    /* The members share storage, so a result overwrites the argument; copy what is needed before
       the next request. */
    union {
        struct sockaddr ifru_addr;
        struct sockaddr ifru_dstaddr;
        struct sockaddr ifru_broadaddr;
        struct sockaddr ifru_netmask;
        struct sockaddr ifru_hwaddr;
        short ifru_flags;
        int ifru_ivalue;
        int ifru_mtu;
        struct ifmap ifru_map;
        char ifru_slave[IFNAMSIZ];
        char ifru_newname[IFNAMSIZ];
        char *ifru_data;
    } ifr_ifru;
};
# define ifr_name ifr_ifrn.ifrn_name
# define ifr_hwaddr ifr_ifru.ifru_hwaddr
# define ifr_addr ifr_ifru.ifru_addr
# define ifr_dstaddr ifr_ifru.ifru_dstaddr
# define ifr_broadaddr ifr_ifru.ifru_broadaddr
# define ifr_netmask ifr_ifru.ifru_netmask
# define ifr_flags ifr_ifru.ifru_flags
# define ifr_metric ifr_ifru.ifru_ivalue
# define ifr_mtu ifr_ifru.ifru_mtu
# define ifr_map ifr_ifru.ifru_map
# define ifr_slave ifr_ifru.ifru_slave
# define ifr_data ifr_ifru.ifru_data
/* The index shares ifru_ivalue with metric, bandwidth and queue length; the request decides the
   meaning. */
# define ifr_ifindex ifr_ifru.ifru_ivalue
# define ifr_bandwidth ifr_ifru.ifru_ivalue
# define ifr_qlen ifr_ifru.ifru_ivalue
# define ifr_newname ifr_ifru.ifru_newname

struct ifconf {
    /* In bytes, not records: the buffer size on entry, the length filled in on return. */
    int ifc_len;
    union {
        char *ifcu_buf;
        struct ifreq *ifcu_req;
    } ifc_ifcu;
};
# define ifc_buf ifc_ifcu.ifcu_buf
# define ifc_req ifc_ifcu.ifcu_req
#endif

__KEST_END_DECLS

#endif /* _NET_IF_H */
