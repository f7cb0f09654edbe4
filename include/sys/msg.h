/* <sys/msg.h>: System V message queues. */
#ifndef _SYS_MSG_H
#define _SYS_MSG_H

#include <features.h>
#include <sys/ipc.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_time_t
#include <bits/kest_types.h>

/* Declares System V message queues: msgget turns a key into an identifier, which msgsnd, msgrcv
   and msgctl then take. The msqid_ds record carries a queue's state to and from msgctl. */
__KEST_BEGIN_DECLS

typedef unsigned long msgqnum_t;
typedef unsigned long msglen_t;

#define MSG_NOERROR 010000
#if __KEST_GNU
# define MSG_EXCEPT 020000
/* Works only together with IPC_NOWAIT, and makes the type argument of msgrcv an index. */
# define MSG_COPY 040000
#endif
#if __KEST_DEFAULT
# define MSG_STAT 11
# define MSG_INFO 12
# define MSG_STAT_ANY 13
#endif

struct msqid_ds {
    struct ipc_perm msg_perm;
    time_t msg_stime;
    time_t msg_rtime;
    time_t msg_ctime;
    unsigned long __msg_cbytes;
    msgqnum_t msg_qnum;
    msglen_t msg_qbytes;
    pid_t msg_lspid;
    pid_t msg_lrpid;
    unsigned long __unused4;
    unsigned long __unused5;
};
#if __KEST_DEFAULT
# define msg_cbytes __msg_cbytes
struct msginfo {
    int msgpool;
    int msgmap;
    int msgmax;
    int msgmnb;
    int msgmni;
    int msgssz;
    int msgtql;
    unsigned short msgseg;
};
#endif
#if __KEST_GNU
/* A pattern for callers' own larger records; mtext[1] only marks where the text starts. */
struct msgbuf {
    long mtype;
    char mtext[1];
};
#endif

int msgget(key_t, int) __KEST_NOEXCEPT;
int msgctl(int, int, struct msqid_ds *) __KEST_NOEXCEPT;
/* The size counts the text alone, without the leading long type, which must be positive. */
int msgsnd(int, const void *, size_t, int);
ssize_t msgrcv(int, void *, size_t, long, int);

__KEST_END_DECLS

#endif /* _SYS_MSG_H */
