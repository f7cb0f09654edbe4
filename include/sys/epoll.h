/* <sys/epoll.h>: scalable readiness notification. */
#ifndef _SYS_EPOLL_H
#define _SYS_EPOLL_H

#include <features.h>

#define __KEST_NEED_uint32_t
#define __KEST_NEED_uint64_t
#define __KEST_NEED_sigset_t
#define __KEST_NEED_struct_timespec
#include <bits/kest_types.h>

/* Declares the epoll calls, their event bits and the record they exchange. A program creates an
   instance, registers descriptors with epoll_ctl, then waits and gets back an array of ready
   events. */
__KEST_BEGIN_DECLS

#define EPOLL_CLOEXEC 02000000

#define EPOLL_CTL_ADD 1
#define EPOLL_CTL_DEL 2
#define EPOLL_CTL_MOD 3

#define EPOLLIN 0x001
#define EPOLLPRI 0x002
#define EPOLLOUT 0x004
#define EPOLLERR 0x008
#define EPOLLHUP 0x010
#define EPOLLNVAL 0x020
#define EPOLLRDNORM 0x040
#define EPOLLRDBAND 0x080
#define EPOLLWRNORM 0x100
#define EPOLLWRBAND 0x200
#define EPOLLMSG 0x400
#define EPOLLRDHUP 0x2000
#define EPOLLEXCLUSIVE (1U << 28)
#define EPOLLWAKEUP (1U << 29)
#define EPOLLONESHOT (1U << 30)
#define EPOLLET (1U << 31)

typedef union epoll_data {
    /* The kernel returns this value untouched. The members share storage, so read back the one
       that was set. */
    void *ptr;
    int fd;
    uint32_t u32;
    uint64_t u64;
} epoll_data_t;

/* 16 bytes: the kernel does not pack the record on this architecture. */
struct epoll_event {
    uint32_t events;
    /* The 8-byte alignment of u64 puts this at offset 8, after 4 bytes of padding. */
    epoll_data_t data;
};

/* The size is only a historical hint, but must be greater than zero. */
int epoll_create(int) __KEST_NOEXCEPT;
int epoll_create1(int) __KEST_NOEXCEPT;
int epoll_ctl(int, int, int, struct epoll_event *) __KEST_NOEXCEPT;
/* The timeout is in milliseconds; -1 waits without limit and 0 returns at once. */
int epoll_wait(int, struct epoll_event *, int, int);
int epoll_pwait(int, struct epoll_event *, int, int, const sigset_t *);
int epoll_pwait2(int, struct epoll_event *, int, const struct timespec *, const sigset_t *);

__KEST_END_DECLS

#endif /* _SYS_EPOLL_H */
