/* <mqueue.h>: POSIX message queues, on the kernel's message-queue file system. */
#ifndef _MQUEUE_H
#define _MQUEUE_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_pthread_attr_t
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_struct_sigevent
#include <bits/kest_types.h>

/* Declares the queue descriptor, the attribute record and the calls on them: mq_open turns a name
   into the descriptor that sending, receiving and mq_close take, while mq_unlink works on the
   name. */
__KEST_BEGIN_DECLS

typedef int mqd_t;

struct mq_attr {
    long mq_flags;   /* O_NONBLOCK or 0 */
    long mq_maxmsg;
    long mq_msgsize;
    long mq_curmsgs;
    long __reserved[4];
};

/* With O_CREAT in the flags, a mode_t and a struct mq_attr pointer must follow. */
mqd_t mq_open(const char *, int, ...);
int mq_close(mqd_t);
int mq_unlink(const char *);
int mq_send(mqd_t, const char *, size_t, unsigned);
int mq_timedsend(mqd_t, const char *, size_t, unsigned, const struct timespec *);
/* The size must be at least the queue's mq_msgsize, or the call fails with EMSGSIZE. */
ssize_t mq_receive(mqd_t, char *, size_t, unsigned *);
ssize_t mq_timedreceive(mqd_t, char *__KEST_RESTRICT, size_t, unsigned *__KEST_RESTRICT,
                        const struct timespec *__KEST_RESTRICT);
int mq_getattr(mqd_t, struct mq_attr *) __KEST_NOEXCEPT;
int mq_setattr(mqd_t, const struct mq_attr *__KEST_RESTRICT, struct mq_attr *__KEST_RESTRICT) __KEST_NOEXCEPT;
int mq_notify(mqd_t, const struct sigevent *);

__KEST_END_DECLS

#endif /* _MQUEUE_H */
