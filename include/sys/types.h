/* <sys/types.h>: the system data types. */
#ifndef _SYS_TYPES_H
#define _SYS_TYPES_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_off_t
#define __KEST_NEED_pid_t
#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#define __KEST_NEED_id_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_dev_t
#define __KEST_NEED_ino_t
#define __KEST_NEED_nlink_t
#define __KEST_NEED_blksize_t
#define __KEST_NEED_blkcnt_t
#define __KEST_NEED_fsblkcnt_t
#define __KEST_NEED_fsfilcnt_t
#define __KEST_NEED_key_t
#define __KEST_NEED_time_t
#define __KEST_NEED_clock_t
#define __KEST_NEED_clockid_t
#define __KEST_NEED_timer_t
#define __KEST_NEED_suseconds_t
#define __KEST_NEED_useconds_t
#define __KEST_NEED_pthread_t
#define __KEST_NEED_pthread_key_t
#define __KEST_NEED_pthread_once_t
#define __KEST_NEED_pthread_spinlock_t
#define __KEST_NEED_pthread_attr_t
#define __KEST_NEED_pthread_mutex_t
#define __KEST_NEED_pthread_cond_t
#define __KEST_NEED_pthread_rwlock_t
#define __KEST_NEED_pthread_barrier_t
#define __KEST_NEED_pthread_mutexattr_t
#define __KEST_NEED_pthread_condattr_t
#define __KEST_NEED_pthread_rwlockattr_t
#define __KEST_NEED_pthread_barrierattr_t
#if __KEST_LARGEFILE64
# define __KEST_NEED_off64_t
# define __KEST_NEED_ino64_t
# define __KEST_NEED_blkcnt64_t
# define __KEST_NEED_fsblkcnt64_t
# define __KEST_NEED_fsfilcnt64_t
#endif
#if __KEST_DEFAULT
# define __KEST_NEED_int8_t
# define __KEST_NEED_int16_t
# define __KEST_NEED_int32_t
# define __KEST_NEED_int64_t
#endif
#include <bits/kest_types.h>

/* Collects the system data types by defining one request macro per type and then including
   <bits/kest_types.h>, so a new request has to stand above that include to count. The 64-suffixed
   file types are requested under __KEST_LARGEFILE64, and the intN_t types under __KEST_DEFAULT.
   The typedefs below add the traditional BSD and System V names, also under __KEST_DEFAULT, so
   that strict modes leave those names to the program. */
__KEST_BEGIN_DECLS

#if __KEST_DEFAULT
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;
typedef unsigned char u_int8_t;
typedef unsigned short u_int16_t;
typedef unsigned int u_int32_t;
/* Relies on the LP64 model, where unsigned long has 64 bits; with a 32-bit long the name would be
   wrong. */
typedef unsigned long u_int64_t;
typedef unsigned short ushort;
typedef unsigned int uint;
typedef unsigned long ulong;
typedef char *caddr_t;
typedef long register_t;
/* Signed, as a file offset must be able to hold negative distances. */
typedef long loff_t;
#endif

__KEST_END_DECLS

#endif /* _SYS_TYPES_H */
