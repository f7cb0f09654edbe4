/* <sys/signalfd.h>: receiving signals through a descriptor. */
#ifndef _SYS_SIGNALFD_H
#define _SYS_SIGNALFD_H

#include <features.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#define __KEST_NEED_int32_t
#define __KEST_NEED_uint64_t
#define __KEST_NEED_sigset_t
#include <bits/kest_types.h>

/* signalfd ties a signal set to a descriptor, and each read then yields whole signalfd_siginfo
   records. The signals must be blocked first, or their normal disposition still runs. */
__KEST_BEGIN_DECLS

#define SFD_CLOEXEC 02000000
#define SFD_NONBLOCK 04000

/* One signal as read from the descriptor: 128 bytes. */
struct signalfd_siginfo {
    uint32_t ssi_signo;
    int32_t ssi_errno;
    int32_t ssi_code;
    uint32_t ssi_pid;
    uint32_t ssi_uid;
    int32_t ssi_fd;
    uint32_t ssi_tid;
    uint32_t ssi_band;
    uint32_t ssi_overrun;
    uint32_t ssi_trapno;
    int32_t ssi_status;
    int32_t ssi_int;
    uint64_t ssi_ptr;
    uint64_t ssi_utime;
    uint64_t ssi_stime;
    uint64_t ssi_addr;
    uint16_t ssi_addr_lsb;
    uint16_t __pad2;
    int32_t ssi_syscall;
    uint64_t ssi_call_addr;
    uint32_t ssi_arch;
    /* The fields above end at byte 100, so 28 bytes complete the 128. */
    uint8_t __pad[28];
};

/* A first argument of -1 makes a new descriptor; an existing signalfd has its mask replaced. */
int signalfd(int, const sigset_t *, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_SIGNALFD_H */
