/* <sys/shm.h>: System V shared memory. */
#ifndef _SYS_SHM_H
#define _SYS_SHM_H

#include <features.h>
#include <sys/ipc.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_size_t
#define __KEST_NEED_time_t
#include <bits/kest_types.h>

/* shmget finds or creates a segment, shmat maps it into the process, shmdt unmaps it and shmctl
   queries or removes it. A segment marked for removal lives on until its last attachment is gone. */
__KEST_BEGIN_DECLS

typedef unsigned long shmatt_t;

#define SHM_RDONLY 010000
/* Rounds the requested address down to a multiple of SHMLBA: 0x12345 becomes 0x12000. */
#define SHM_RND 020000
#define SHM_REMAP 040000
#define SHM_EXEC 0100000
#define SHMLBA 4096
#if __KEST_DEFAULT
# define SHM_LOCK 11
# define SHM_UNLOCK 12
# define SHM_STAT 13
# define SHM_INFO 14
# define SHM_STAT_ANY 15
# define SHM_HUGETLB 04000
/* Same value as SHM_RDONLY without a clash, because this flag goes to shmget and the other to
   shmat. */
# define SHM_NORESERVE 010000
# define SHM_DEST 01000
# define SHM_LOCKED 02000
#endif

struct shmid_ds {
    struct ipc_perm shm_perm;
    size_t shm_segsz;
    time_t shm_atime;
    time_t shm_dtime;
    time_t shm_ctime;
    pid_t shm_cpid;
    pid_t shm_lpid;
    shmatt_t shm_nattch;
    unsigned long __unused4;
    unsigned long __unused5;
};

#if __KEST_DEFAULT
struct shminfo {
    unsigned long shmmax;
    unsigned long shmmin;
    unsigned long shmmni;
    unsigned long shmseg;
    unsigned long shmall;
    unsigned long __unused1;
    unsigned long __unused2;
    unsigned long __unused3;
    unsigned long __unused4;
};
struct shm_info {
    int used_ids;
    unsigned long shm_tot;
    unsigned long shm_rss;
    unsigned long shm_swp;
    unsigned long swap_attempts;
    unsigned long swap_successes;
};
#endif

/* Failure is reported as (void *)-1, not as a null pointer. */
void *shmat(int, const void *, int) __KEST_NOEXCEPT;
int shmdt(const void *) __KEST_NOEXCEPT;
int shmctl(int, int, struct shmid_ds *) __KEST_NOEXCEPT;
int shmget(key_t, size_t, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_SHM_H */
