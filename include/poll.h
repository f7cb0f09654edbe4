/* <poll.h>: waiting for events on descriptors. */
#ifndef _POLL_H
#define _POLL_H

#include <features.h>

#if __KEST_GNU
# define __KEST_NEED_struct_timespec
# define __KEST_NEED_sigset_t
# include <bits/kest_types.h>
#endif

/* Waits until a descriptor is ready or time runs out; the caller sets events and the call answers
   in revents. */
__KEST_BEGIN_DECLS

typedef unsigned long nfds_t;

struct pollfd {
    /* A negative descriptor makes poll skip the entry and clear revents. */
    int fd;
    short events;
    short revents;
};

#define POLLIN 0x001
#define POLLPRI 0x002
#define POLLOUT 0x004
/* POLLERR, POLLHUP and POLLNVAL are reported even when not requested. */
#define POLLERR 0x008
#define POLLHUP 0x010
#define POLLNVAL 0x020
#define POLLRDNORM 0x040
#define POLLRDBAND 0x080
#define POLLWRNORM 0x100
#define POLLWRBAND 0x200
#if __KEST_DEFAULT
# define POLLMSG 0x400
# define POLLREMOVE 0x1000
# define POLLRDHUP 0x2000
#endif

/* The timeout is in milliseconds; a negative one waits forever. */
int poll(struct pollfd *, nfds_t, int);
#if __KEST_GNU
int ppoll(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
#endif

__KEST_END_DECLS

#endif /* _POLL_H */
