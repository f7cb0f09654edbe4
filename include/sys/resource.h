/* <sys/resource.h>: resource limits, usage and priorities. */
#ifndef _SYS_RESOURCE_H
#define _SYS_RESOURCE_H

#include <features.h>

#define __KEST_NEED_id_t
#define __KEST_NEED_pid_t
#define __KEST_NEED_struct_timeval
#include <bits/kest_types.h>

/* Declares the calls that read and set resource limits, scheduling priorities and usage counts.
   Limits travel as soft and hard pairs in rlimit, selected by an RLIMIT_ number; usage comes back
   in rusage. */
__KEST_BEGIN_DECLS

typedef unsigned long rlim_t;
#if __KEST_LARGEFILE64
typedef unsigned long rlim64_t;
#endif

/* The largest rlim_t, so ordinary comparisons rank it above every real limit. */
#define RLIM_INFINITY (~0UL)
#define RLIM_SAVED_MAX RLIM_INFINITY
#define RLIM_SAVED_CUR RLIM_INFINITY

#define RLIMIT_CPU 0
#define RLIMIT_FSIZE 1
#define RLIMIT_DATA 2
#define RLIMIT_STACK 3
#define RLIMIT_CORE 4
#define RLIMIT_RSS 5
#define RLIMIT_NPROC 6
#define RLIMIT_NOFILE 7
#define RLIMIT_MEMLOCK 8
#define RLIMIT_AS 9
#define RLIMIT_LOCKS 10
#define RLIMIT_SIGPENDING 11
#define RLIMIT_MSGQUEUE 12
#define RLIMIT_NICE 13
#define RLIMIT_RTPRIO 14
#define RLIMIT_RTTIME 15
/* One more than the highest resource number, fit for sizing an array. */
#define RLIMIT_NLIMITS 16
#define RLIM_NLIMITS RLIMIT_NLIMITS
#if __KEST_DEFAULT
# define RLIMIT_OFILE RLIMIT_NOFILE
#endif

#define PRIO_PROCESS 0
#define PRIO_PGRP 1
#define PRIO_USER 2
#if __KEST_DEFAULT
/* Lower values are more favourable. */
# define PRIO_MIN (-20)
# define PRIO_MAX 20
#endif

#define RUSAGE_SELF 0
#define RUSAGE_CHILDREN (-1)
#if __KEST_GNU
# define RUSAGE_THREAD 1
#endif

struct rlimit {
    /* The soft limit is the one enforced, and it may not exceed rlim_max. */
    rlim_t rlim_cur;
    rlim_t rlim_max;
};
#if __KEST_LARGEFILE64
# define rlimit64 rlimit
#endif

/* The kernel's record: 144 bytes. */
struct rusage {
    /* Two 16-byte times and fourteen 8-byte longs add up to the 144 bytes. */
    struct timeval ru_utime;
    struct timeval ru_stime;
    /* In kilobytes on Linux. */
    long ru_maxrss;
    long ru_ixrss;
    long ru_idrss;
    long ru_isrss;
    long ru_minflt;
    long ru_majflt;
    long ru_nswap;
    long ru_inblock;
    long ru_oublock;
    long ru_msgsnd;
    long ru_msgrcv;
    long ru_nsignals;
    long ru_nvcsw;
    long ru_nivcsw;
};

int getrlimit(int, struct rlimit *) __KEST_NOEXCEPT;
int setrlimit(int, const struct rlimit *) __KEST_NOEXCEPT;
int getrusage(int, struct rusage *) __KEST_NOEXCEPT;
/* -1 can be a real priority, so clear errno first and check it afterwards. */
int getpriority(int, id_t) __KEST_NOEXCEPT;
int setpriority(int, id_t, int) __KEST_NOEXCEPT;
#if __KEST_GNU
/* Either pointer may be null to only set or only read; pid 0 means the caller. */
int prlimit(pid_t, int, const struct rlimit *, struct rlimit *) __KEST_NOEXCEPT;
#endif
#if __KEST_LARGEFILE64
# define getrlimit64 getrlimit
# define setrlimit64 setrlimit
# define prlimit64 prlimit
#endif

__KEST_END_DECLS

#endif /* _SYS_RESOURCE_H */
