/* <sys/socket.h>: sockets. */
#ifndef _SYS_SOCKET_H
#define _SYS_SOCKET_H

#include <features.h>

#define __KEST_NEED_socklen_t
#define __KEST_NEED_sa_family_t
#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_struct_iovec
#if __KEST_GNU
# define __KEST_NEED_pid_t
# define __KEST_NEED_uid_t
# define __KEST_NEED_gid_t
# define __KEST_NEED_struct_timespec
#endif
#include <bits/kest_types.h>

/* Declares the socket calls with the constants and records they exchange with the kernel. A server
   goes through socket, bind, listen and accept, a client through socket and connect, and both then
   use the send and recv families. Addresses travel as a sockaddr pointer plus a length, whatever
   the family. Ancillary data travels in the msg_control buffer of a msghdr, which the CMSG macros
   lay out and walk as a chain of cmsghdr records. */
__KEST_BEGIN_DECLS

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_RAW 3
#define SOCK_RDM 4
#define SOCK_SEQPACKET 5
#define SOCK_DCCP 6
#define SOCK_PACKET 10
#define SOCK_NONBLOCK 04000
#define SOCK_CLOEXEC 02000000

#define PF_UNSPEC 0
#define PF_LOCAL 1
#define PF_UNIX PF_LOCAL
#define PF_FILE PF_LOCAL
#define PF_INET 2
#define PF_AX25 3
#define PF_IPX 4
#define PF_APPLETALK 5
#define PF_NETROM 6
#define PF_BRIDGE 7
#define PF_ATMPVC 8
#define PF_X25 9
#define PF_INET6 10
#define PF_ROSE 11
#define PF_DECnet 12
#define PF_NETBEUI 13
#define PF_SECURITY 14
#define PF_KEY 15
#define PF_NETLINK 16
#define PF_ROUTE PF_NETLINK
#define PF_PACKET 17
#define PF_ASH 18
#define PF_ECONET 19
#define PF_ATMSVC 20
#define PF_RDS 21
#define PF_SNA 22
#define PF_IRDA 23
#define PF_PPPOX 24
#define PF_WANPIPE 25
#define PF_LLC 26
#define PF_IB 27
#define PF_MPLS 28
#define PF_CAN 29
#define PF_TIPC 30
#define PF_BLUETOOTH 31
#define PF_IUCV 32
#define PF_RXRPC 33
#define PF_ISDN 34
#define PF_PHONET 35
#define PF_IEEE802154 36
#define PF_CAIF 37
#define PF_ALG 38
#define PF_NFC 39
#define PF_VSOCK 40
#define PF_KCM 41
#define PF_QIPCRTR 42
#define PF_SMC 43
#define PF_XDP 44
#define PF_MCTP 45
#define PF_MAX 46

#define AF_UNSPEC PF_UNSPEC
#define AF_LOCAL PF_LOCAL
#define AF_UNIX AF_LOCAL
#define AF_FILE AF_LOCAL
#define AF_INET PF_INET
#define AF_AX25 PF_AX25
#define AF_IPX PF_IPX
#define AF_APPLETALK PF_APPLETALK
#define AF_NETROM PF_NETROM
#define AF_BRIDGE PF_BRIDGE
#define AF_ATMPVC PF_ATMPVC
#define AF_X25 PF_X25
#define AF_INET6 PF_INET6
#define AF_ROSE PF_ROSE
#define AF_DECnet PF_DECnet
#define AF_NETBEUI PF_NETBEUI
#define AF_SECURITY PF_SECURITY
#define AF_KEY PF_KEY
#define AF_NETLINK PF_NETLINK
#define AF_ROUTE AF_NETLINK
#define AF_PACKET PF_PACKET
#define AF_ASH PF_ASH
#define AF_ECONET PF_ECONET
#define AF_ATMSVC PF_ATMSVC
#define AF_RDS PF_RDS
#define AF_SNA PF_SNA
#define AF_IRDA PF_IRDA
#define AF_PPPOX PF_PPPOX
#define AF_WANPIPE PF_WANPIPE
#define AF_LLC PF_LLC
#define AF_IB PF_IB
#define AF_MPLS PF_MPLS
#define AF_CAN PF_CAN
#define AF_TIPC PF_TIPC
#define AF_BLUETOOTH PF_BLUETOOTH
#define AF_IUCV PF_IUCV
#define AF_RXRPC PF_RXRPC
#define AF_ISDN PF_ISDN
#define AF_PHONET PF_PHONET
#define AF_IEEE802154 PF_IEEE802154
#define AF_CAIF PF_CAIF
#define AF_ALG PF_ALG
#define AF_NFC PF_NFC
#define AF_VSOCK PF_VSOCK
#define AF_KCM PF_KCM
#define AF_QIPCRTR PF_QIPCRTR
#define AF_SMC PF_SMC
#define AF_XDP PF_XDP
#define AF_MCTP PF_MCTP
#define AF_MAX PF_MAX

#define SOL_SOCKET 1
#define SOL_IP 0
#define SOL_TCP 6
#define SOL_UDP 17
#define SOL_IPV6 41
#define SOL_ICMPV6 58
#define SOL_RAW 255
#define SOL_PACKET 263
#define SOL_NETLINK 270

#define SO_DEBUG 1
#define SO_REUSEADDR 2
#define SO_TYPE 3
#define SO_ERROR 4
#define SO_DONTROUTE 5
#define SO_BROADCAST 6
#define SO_SNDBUF 7
#define SO_RCVBUF 8
#define SO_KEEPALIVE 9
#define SO_OOBINLINE 10
#define SO_NO_CHECK 11
#define SO_PRIORITY 12
#define SO_LINGER 13
#define SO_BSDCOMPAT 14
#define SO_REUSEPORT 15
#define SO_PASSCRED 16
#define SO_PEERCRED 17
#define SO_RCVLOWAT 18
#define SO_SNDLOWAT 19
#define SO_RCVTIMEO 20
#define SO_SNDTIMEO 21
#define SO_SECURITY_AUTHENTICATION 22
#define SO_SECURITY_ENCRYPTION_TRANSPORT 23
#define SO_SECURITY_ENCRYPTION_NETWORK 24
#define SO_BINDTODEVICE 25
#define SO_ATTACH_FILTER 26
#define SO_DETACH_FILTER 27
#define SO_PEERNAME 28
#define SO_TIMESTAMP 29
#define SCM_TIMESTAMP SO_TIMESTAMP
#define SO_ACCEPTCONN 30
#define SO_PEERSEC 31
#define SO_SNDBUFFORCE 32
#define SO_RCVBUFFORCE 33
#define SO_PASSSEC 34
#define SO_TIMESTAMPNS 35
#define SCM_TIMESTAMPNS SO_TIMESTAMPNS
#define SO_MARK 36
#define SO_TIMESTAMPING 37
#define SCM_TIMESTAMPING SO_TIMESTAMPING
#define SO_PROTOCOL 38
#define SO_DOMAIN 39
#define SO_RXQ_OVFL 40
#define SO_WIFI_STATUS 41
#define SO_PEEK_OFF 42
#define SO_NOFCS 43
#define SO_LOCK_FILTER 44
#define SO_SELECT_ERR_QUEUE 45
#define SO_BUSY_POLL 46
#define SO_MAX_PACING_RATE 47
#define SO_BPF_EXTENSIONS 48
#define SO_INCOMING_CPU 49
#define SO_ATTACH_BPF 50
#define SO_DETACH_BPF SO_DETACH_FILTER
#define SO_ATTACH_REUSEPORT_CBPF 51
#define SO_ATTACH_REUSEPORT_EBPF 52
#define SO_CNX_ADVICE 53
#define SO_MEMINFO 55
#define SO_INCOMING_NAPI_ID 56
#define SO_COOKIE 57
#define SO_PEERGROUPS 59
#define SO_ZEROCOPY 60
#define SO_TXTIME 61
#define SO_BINDTOIFINDEX 62

#define SCM_RIGHTS 1
#if __KEST_GNU
# define SCM_CREDENTIALS 2
#endif

#define SOMAXCONN 4096

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_CTRUNC 0x8
#define MSG_PROXY 0x10
#define MSG_TRUNC 0x20
#define MSG_DONTWAIT 0x40
#define MSG_EOR 0x80
#define MSG_WAITALL 0x100
#define MSG_FIN 0x200
#define MSG_SYN 0x400
#define MSG_CONFIRM 0x800
#define MSG_RST 0x1000
#define MSG_ERRQUEUE 0x2000
#define MSG_NOSIGNAL 0x4000
#define MSG_MORE 0x8000
#define MSG_WAITFORONE 0x10000
#define MSG_BATCH 0x40000
#define MSG_ZEROCOPY 0x4000000
#define MSG_FASTOPEN 0x20000000
#define MSG_CMSG_CLOEXEC 0x40000000

#define SHUT_RD 0
#define SHUT_WR 1
#define SHUT_RDWR 2

struct sockaddr {
    /* Tells which concrete address structure the pointer really refers to, so it has to be read
       before the rest is interpreted. */
    sa_family_t sa_family;
    char sa_data[14];
};

/* Large and aligned enough to receive an address of any supported family, for example from accept
   when the family is not known beforehand. */
struct sockaddr_storage {
    sa_family_t ss_family;
    /* Sized so that the whole record is 128 bytes: with an 8-byte long and a 2-byte family this is
       118 bytes, and 2 + 118 + 8 = 128. */
    char __ss_padding[128 - sizeof(long) - sizeof(sa_family_t)];
    /* Gives the record the alignment of a long, which a plain char array would not have. */
    unsigned long __ss_align;
};

struct linger {
    int l_onoff;
    /* Seconds that close may wait for unsent data when l_onoff is nonzero. On TCP, zero here with
       l_onoff set drops the connection with a reset. */
    int l_linger;
};

/* msg_iovlen and msg_controllen are 32-bit fields, each followed by 32
   bits of padding where the kernel reads a 64-bit length; the library
   clears the padding before every call. */
struct msghdr {
    void *msg_name;
    socklen_t msg_namelen;
    struct iovec *msg_iov;
    int msg_iovlen;
    /* On a little-endian machine this is the upper half of the kernel's 64-bit count, so a
       leftover 1 here would turn a count of 2 into more than four billion. */
    int __msg_pad1;
    void *msg_control;
    /* Before recvmsg this is the size of the control buffer; afterwards it is the number of bytes
       filled, which is the bound CMSG_NXTHDR relies on. */
    socklen_t msg_controllen;
    int __msg_pad2;
    /* Set by recvmsg, for instance to MSG_TRUNC or MSG_CTRUNC when data or control records did not
       fit; sendmsg ignores it. */
    int msg_flags;
};

struct cmsghdr {
    /* Counts the header and the data but not the padding after the data, which is what CMSG_LEN
       computes. */
    socklen_t cmsg_len;
    /* Upper half of the kernel's 64-bit cmsg_len on a little-endian machine, so it must be zero in
       records built for sendmsg. */
    int __cmsg_pad;
    int cmsg_level;
    int cmsg_type;
};

#if __KEST_GNU
struct mmsghdr {
    struct msghdr msg_hdr;
    /* Filled in by the call with the number of bytes transferred for this message. */
    unsigned int msg_len;
};

/* Payload of an SCM_CREDENTIALS record, and the value SO_PEERCRED returns. */
struct ucred {
    pid_t pid;
    uid_t uid;
    gid_t gid;
};
#endif

/* Rounds up to a multiple of the size of a long: with 8 bytes, 20 gives 27 & ~7 = 24, and 16 stays
   16. */
#define CMSG_ALIGN(len) (((len) + sizeof(long) - 1) & ~(sizeof(long) - 1))
/* The data starts right after the 16-byte header, already a multiple of 8, so no extra rounding is
   needed here. */
#define CMSG_DATA(cmsg) ((unsigned char *)((struct cmsghdr *)(cmsg) + 1))
/* Room a record takes up in the buffer, tail padding included: 4 bytes of data need 8 + 16 = 24.
   Use it to size msg_control. */
#define CMSG_SPACE(len) (CMSG_ALIGN(len) + CMSG_ALIGN(sizeof(struct cmsghdr)))
/* Value for cmsg_len, without tail padding: 4 bytes of data give 16 + 4 = 20. Mixing it up with
   CMSG_SPACE misstates the data length. */
#define CMSG_LEN(len) (CMSG_ALIGN(sizeof(struct cmsghdr)) + (len))
/* Yields null when the buffer cannot hold even one header, so a loop over the records ends at once
   on a message without control data. */
#define CMSG_FIRSTHDR(mhdr)                                              \
    ((size_t)(mhdr)->msg_controllen >= sizeof(struct cmsghdr)            \
         ? (struct cmsghdr *)(mhdr)->msg_control                         \
         : (struct cmsghdr *)0)
/* Steps over the rounded length of the current record, and yields null if another header would not
   fit. With 48 bytes of control data and a first cmsg_len of 20, 24 + 16 = 40 fits and the next
   header is at offset 24; with 24 bytes it does not fit. The first test also stops a loop on a
   zero cmsg_len, which would otherwise never advance. */
#define CMSG_NXTHDR(mhdr, cmsg)                                          \
    ((cmsg)->cmsg_len < sizeof(struct cmsghdr)                           \
             || CMSG_ALIGN((cmsg)->cmsg_len) + sizeof(struct cmsghdr)    \
                    > (size_t)((unsigned char *)(mhdr)->msg_control      \
                               + (mhdr)->msg_controllen                  \
                               - (unsigned char *)(cmsg))                \
         ? (struct cmsghdr *)0                                           \
         : (struct cmsghdr *)((unsigned char *)(cmsg)                    \
                              + CMSG_ALIGN((cmsg)->cmsg_len)))

int socket(int, int, int) __KEST_NOEXCEPT;
int socketpair(int, int, int, int[2]) __KEST_NOEXCEPT;
int bind(int, const struct sockaddr *, socklen_t) __KEST_NOEXCEPT;
/* This and the other calls below without __KEST_NOEXCEPT are ones that may block. */
int connect(int, const struct sockaddr *, socklen_t);
int listen(int, int) __KEST_NOEXCEPT;
/* The length is read as the size of the address buffer and written back as the real address size,
   so it must be reset before each call. */
int accept(int, struct sockaddr *__KEST_RESTRICT, socklen_t *__KEST_RESTRICT);
/* Acts on the connection itself, so duplicates of the descriptor are affected too; the descriptor
   still has to be closed. */
int shutdown(int, int) __KEST_NOEXCEPT;
int getsockname(int, struct sockaddr *__KEST_RESTRICT, socklen_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int getpeername(int, struct sockaddr *__KEST_RESTRICT, socklen_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int getsockopt(int, int, int, void *__KEST_RESTRICT, socklen_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int setsockopt(int, int, int, const void *, socklen_t) __KEST_NOEXCEPT;
ssize_t send(int, const void *, size_t, int);
/* On a stream socket, 0 for a nonzero size means that the peer has finished sending. */
ssize_t recv(int, void *, size_t, int);
ssize_t sendto(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
ssize_t recvfrom(int, void *__KEST_RESTRICT, size_t, int, struct sockaddr *__KEST_RESTRICT,
                 socklen_t *__KEST_RESTRICT);
ssize_t sendmsg(int, const struct msghdr *, int);
ssize_t recvmsg(int, struct msghdr *, int);
int sockatmark(int) __KEST_NOEXCEPT;

#if __KEST_GNU
/* Takes SOCK_NONBLOCK and SOCK_CLOEXEC, which leaves no gap between accepting and setting them in
   which another thread could fork and exec. */
int accept4(int, struct sockaddr *__KEST_RESTRICT, socklen_t *__KEST_RESTRICT, int);
/* Returns the number of messages sent, which may be less than asked; the caller resumes from that
   index. */
int sendmmsg(int, struct mmsghdr *, unsigned int, unsigned int);
int recvmmsg(int, struct mmsghdr *, unsigned int, unsigned int, struct timespec *);
#endif

__KEST_END_DECLS

#endif /* _SYS_SOCKET_H */
