/* <sys/sem.h>: System V semaphore sets. */
#ifndef _SYS_SEM_H
#define _SYS_SEM_H

#include <features.h>
#include <sys/ipc.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_size_t
#define __KEST_NEED_time_t
#if __KEST_GNU
# define __KEST_NEED_struct_timespec
#endif
#include <bits/kest_types.h>

/* semget turns a key into a set identifier, semctl initialises, reads or removes the set, and
   semop applies an array of sembuf operations to it. The operations of one semop call take effect
   together or not at all. */
__KEST_BEGIN_DECLS

#define SEM_UNDO 0x1000

#define GETPID 11
#define GETVAL 12
#define GETALL 13
#define GETNCNT 14
#define GETZCNT 15
#define SETVAL 16
#define SETALL 17
#if __KEST_DEFAULT
# define SEM_STAT 18
# define SEM_INFO 19
# define SEM_STAT_ANY 20
#endif

struct semid_ds {
    struct ipc_perm sem_perm;
    time_t sem_otime;
    time_t sem_ctime;
    unsigned long sem_nsems;
    unsigned long __unused3;
    unsigned long __unused4;
};

struct sembuf {
    unsigned short sem_num;
    /* Positive adds to the value, negative waits until that much can be subtracted, and zero waits
       for the value to reach zero. */
    short sem_op;
    short sem_flg;
};

#if __KEST_DEFAULT
struct seminfo {
    int semmap;
    int semmni;
    int semmns;
    int semmnu;
    int semmsl;
    int semopm;
    int semume;
    int semusz;
    int semvmx;
    int semaem;
};
#endif

int semget(key_t, int, int) __KEST_NOEXCEPT;
int semop(int, struct sembuf *, size_t) __KEST_NOEXCEPT;
/* The optional fourth argument is a union semun, which the caller has to define. */
int semctl(int, int, int, ...) __KEST_NOEXCEPT;
#if __KEST_GNU
int semtimedop(int, struct sembuf *, size_t, const struct timespec *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _SYS_SEM_H */
