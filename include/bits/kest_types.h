/*
 * <bits/kest_types.h>: the one place where the basic types of the public
 * headers are defined.
 *
 * This file has no include guard on purpose.  A header that needs some
 * types names them and then includes this file:
 *
 *     #define __KEST_NEED_size_t
 *     #define __KEST_NEED_off_t
 *     #define __KEST_NEED_struct_timespec
 *     #include <bits/kest_types.h>
 *
 * Every type has one block below, guarded by __KEST_DEFINED_<name>, so it
 * is defined once however many headers ask for it; C89 and C99 do not
 * allow a typedef to be repeated.  Each block #undefs its own
 * __KEST_NEED_ macro, so requests never leak into the next inclusion.
 * Structure types use the key __KEST_NEED_struct_<tag>; NULL uses
 * __KEST_NEED_NULL.
 *
 * The section at the top gives every scalar type an internal alias
 * (__kest_off_t, __kest_size_t, ...).  It is always defined, so a header
 * can use a type in a declaration without making its public name visible
 * (ISO <stdio.h> must not define off_t, <inttypes.h> need not define
 * wchar_t).  The alias table is also where the ABI choices live:
 * AArch64 Linux LP64, 64-bit off_t and time_t, unsigned 32-bit wchar_t.
 *
 * The 64-bit names (off64_t, ino64_t, ...) are the same types as their
 * plain forms.  Structure and union types are defined directly in their
 * block so that C++ mangles them under their public names.
 *
 * The pthread objects are unions of suitably aligned arrays: the thread
 * code gives the bytes their meaning, the all-zero object is the default
 * (statically initialised) object of each type, and the sizes are ABI.
 */
#include <features.h>

#ifndef __KEST_TYPES_BASE
#define __KEST_TYPES_BASE

typedef unsigned long __kest_size_t;
typedef long __kest_ssize_t;
typedef long __kest_ptrdiff_t;
typedef long __kest_intptr_t;
typedef unsigned long __kest_uintptr_t;
#if defined(__cplusplus)
typedef wchar_t __kest_wchar_t;
#else
typedef unsigned int __kest_wchar_t;
#endif
typedef unsigned int __kest_wint_t;
/* Limits of wchar_t, shared by <stdint.h> and <wchar.h>. */
#define __KEST_WCHAR_MIN 0U
#define __KEST_WCHAR_MAX 4294967295U

typedef signed char __kest_int8_t;
typedef short __kest_int16_t;
typedef int __kest_int32_t;
typedef long __kest_int64_t;
typedef unsigned char __kest_uint8_t;
typedef unsigned short __kest_uint16_t;
typedef unsigned int __kest_uint32_t;
typedef unsigned long __kest_uint64_t;
typedef long __kest_intmax_t;
typedef unsigned long __kest_uintmax_t;

typedef long __kest_off_t;
typedef int __kest_pid_t;
typedef unsigned int __kest_uid_t;
typedef unsigned int __kest_gid_t;
typedef unsigned int __kest_id_t;
typedef unsigned int __kest_mode_t;
typedef unsigned long __kest_dev_t;
typedef unsigned long __kest_ino_t;
typedef unsigned int __kest_nlink_t;
typedef int __kest_blksize_t;
typedef long __kest_blkcnt_t;
typedef unsigned long __kest_fsblkcnt_t;
typedef unsigned long __kest_fsfilcnt_t;
typedef int __kest_key_t;

typedef long __kest_time_t;
typedef long __kest_suseconds_t;
typedef unsigned int __kest_useconds_t;
typedef long __kest_clock_t;
typedef int __kest_clockid_t;
typedef void *__kest_timer_t;

typedef unsigned int __kest_socklen_t;
typedef unsigned short __kest_sa_family_t;

typedef struct __locale_struct *__kest_locale_t;
typedef __builtin_va_list __kest_va_list;

typedef unsigned long __kest_pthread_t;
typedef unsigned int __kest_pthread_key_t;
typedef int __kest_pthread_once_t;
typedef int __kest_pthread_spinlock_t;

#endif /* __KEST_TYPES_BASE */

/* Sizes and pointers */

#ifdef __KEST_NEED_size_t
# undef __KEST_NEED_size_t
# ifndef __KEST_DEFINED_size_t
#  define __KEST_DEFINED_size_t
typedef __kest_size_t size_t;
# endif
#endif

#ifdef __KEST_NEED_ssize_t
# undef __KEST_NEED_ssize_t
# ifndef __KEST_DEFINED_ssize_t
#  define __KEST_DEFINED_ssize_t
typedef __kest_ssize_t ssize_t;
# endif
#endif

#ifdef __KEST_NEED_ptrdiff_t
# undef __KEST_NEED_ptrdiff_t
# ifndef __KEST_DEFINED_ptrdiff_t
#  define __KEST_DEFINED_ptrdiff_t
typedef __kest_ptrdiff_t ptrdiff_t;
# endif
#endif

#ifdef __KEST_NEED_intptr_t
# undef __KEST_NEED_intptr_t
# ifndef __KEST_DEFINED_intptr_t
#  define __KEST_DEFINED_intptr_t
typedef __kest_intptr_t intptr_t;
# endif
#endif

#ifdef __KEST_NEED_uintptr_t
# undef __KEST_NEED_uintptr_t
# ifndef __KEST_DEFINED_uintptr_t
#  define __KEST_DEFINED_uintptr_t
typedef __kest_uintptr_t uintptr_t;
# endif
#endif

#ifdef __KEST_NEED_wint_t
# undef __KEST_NEED_wint_t
# ifndef __KEST_DEFINED_wint_t
#  define __KEST_DEFINED_wint_t
typedef __kest_wint_t wint_t;
# endif
#endif

/* Exact-width and greatest-width integers */

#ifdef __KEST_NEED_int8_t
# undef __KEST_NEED_int8_t
# ifndef __KEST_DEFINED_int8_t
#  define __KEST_DEFINED_int8_t
typedef __kest_int8_t int8_t;
# endif
#endif

#ifdef __KEST_NEED_int16_t
# undef __KEST_NEED_int16_t
# ifndef __KEST_DEFINED_int16_t
#  define __KEST_DEFINED_int16_t
typedef __kest_int16_t int16_t;
# endif
#endif

#ifdef __KEST_NEED_int32_t
# undef __KEST_NEED_int32_t
# ifndef __KEST_DEFINED_int32_t
#  define __KEST_DEFINED_int32_t
typedef __kest_int32_t int32_t;
# endif
#endif

#ifdef __KEST_NEED_int64_t
# undef __KEST_NEED_int64_t
# ifndef __KEST_DEFINED_int64_t
#  define __KEST_DEFINED_int64_t
typedef __kest_int64_t int64_t;
# endif
#endif

#ifdef __KEST_NEED_uint8_t
# undef __KEST_NEED_uint8_t
# ifndef __KEST_DEFINED_uint8_t
#  define __KEST_DEFINED_uint8_t
typedef __kest_uint8_t uint8_t;
# endif
#endif

#ifdef __KEST_NEED_uint16_t
# undef __KEST_NEED_uint16_t
# ifndef __KEST_DEFINED_uint16_t
#  define __KEST_DEFINED_uint16_t
typedef __kest_uint16_t uint16_t;
# endif
#endif

#ifdef __KEST_NEED_uint32_t
# undef __KEST_NEED_uint32_t
# ifndef __KEST_DEFINED_uint32_t
#  define __KEST_DEFINED_uint32_t
typedef __kest_uint32_t uint32_t;
# endif
#endif

#ifdef __KEST_NEED_uint64_t
# undef __KEST_NEED_uint64_t
# ifndef __KEST_DEFINED_uint64_t
#  define __KEST_DEFINED_uint64_t
typedef __kest_uint64_t uint64_t;
# endif
#endif

#ifdef __KEST_NEED_intmax_t
# undef __KEST_NEED_intmax_t
# ifndef __KEST_DEFINED_intmax_t
#  define __KEST_DEFINED_intmax_t
typedef __kest_intmax_t intmax_t;
# endif
#endif

#ifdef __KEST_NEED_uintmax_t
# undef __KEST_NEED_uintmax_t
# ifndef __KEST_DEFINED_uintmax_t
#  define __KEST_DEFINED_uintmax_t
typedef __kest_uintmax_t uintmax_t;
# endif
#endif

/* Files, processes and users */

#ifdef __KEST_NEED_off_t
# undef __KEST_NEED_off_t
# ifndef __KEST_DEFINED_off_t
#  define __KEST_DEFINED_off_t
typedef __kest_off_t off_t;
# endif
#endif

#ifdef __KEST_NEED_off64_t
# undef __KEST_NEED_off64_t
# ifndef __KEST_DEFINED_off64_t
#  define __KEST_DEFINED_off64_t
typedef __kest_off_t off64_t;
# endif
#endif

#ifdef __KEST_NEED_pid_t
# undef __KEST_NEED_pid_t
# ifndef __KEST_DEFINED_pid_t
#  define __KEST_DEFINED_pid_t
typedef __kest_pid_t pid_t;
# endif
#endif

#ifdef __KEST_NEED_uid_t
# undef __KEST_NEED_uid_t
# ifndef __KEST_DEFINED_uid_t
#  define __KEST_DEFINED_uid_t
typedef __kest_uid_t uid_t;
# endif
#endif

#ifdef __KEST_NEED_gid_t
# undef __KEST_NEED_gid_t
# ifndef __KEST_DEFINED_gid_t
#  define __KEST_DEFINED_gid_t
typedef __kest_gid_t gid_t;
# endif
#endif

#ifdef __KEST_NEED_id_t
# undef __KEST_NEED_id_t
# ifndef __KEST_DEFINED_id_t
#  define __KEST_DEFINED_id_t
typedef __kest_id_t id_t;
# endif
#endif

#ifdef __KEST_NEED_mode_t
# undef __KEST_NEED_mode_t
# ifndef __KEST_DEFINED_mode_t
#  define __KEST_DEFINED_mode_t
typedef __kest_mode_t mode_t;
# endif
#endif

#ifdef __KEST_NEED_dev_t
# undef __KEST_NEED_dev_t
# ifndef __KEST_DEFINED_dev_t
#  define __KEST_DEFINED_dev_t
typedef __kest_dev_t dev_t;
# endif
#endif

#ifdef __KEST_NEED_ino_t
# undef __KEST_NEED_ino_t
# ifndef __KEST_DEFINED_ino_t
#  define __KEST_DEFINED_ino_t
typedef __kest_ino_t ino_t;
# endif
#endif

#ifdef __KEST_NEED_ino64_t
# undef __KEST_NEED_ino64_t
# ifndef __KEST_DEFINED_ino64_t
#  define __KEST_DEFINED_ino64_t
typedef __kest_ino_t ino64_t;
# endif
#endif

#ifdef __KEST_NEED_nlink_t
# undef __KEST_NEED_nlink_t
# ifndef __KEST_DEFINED_nlink_t
#  define __KEST_DEFINED_nlink_t
typedef __kest_nlink_t nlink_t;
# endif
#endif

#ifdef __KEST_NEED_blksize_t
# undef __KEST_NEED_blksize_t
# ifndef __KEST_DEFINED_blksize_t
#  define __KEST_DEFINED_blksize_t
typedef __kest_blksize_t blksize_t;
# endif
#endif

#ifdef __KEST_NEED_blkcnt_t
# undef __KEST_NEED_blkcnt_t
# ifndef __KEST_DEFINED_blkcnt_t
#  define __KEST_DEFINED_blkcnt_t
typedef __kest_blkcnt_t blkcnt_t;
# endif
#endif

#ifdef __KEST_NEED_blkcnt64_t
# undef __KEST_NEED_blkcnt64_t
# ifndef __KEST_DEFINED_blkcnt64_t
#  define __KEST_DEFINED_blkcnt64_t
typedef __kest_blkcnt_t blkcnt64_t;
# endif
#endif

#ifdef __KEST_NEED_fsblkcnt_t
# undef __KEST_NEED_fsblkcnt_t
# ifndef __KEST_DEFINED_fsblkcnt_t
#  define __KEST_DEFINED_fsblkcnt_t
typedef __kest_fsblkcnt_t fsblkcnt_t;
# endif
#endif

#ifdef __KEST_NEED_fsblkcnt64_t
# undef __KEST_NEED_fsblkcnt64_t
# ifndef __KEST_DEFINED_fsblkcnt64_t
#  define __KEST_DEFINED_fsblkcnt64_t
typedef __kest_fsblkcnt_t fsblkcnt64_t;
# endif
#endif

#ifdef __KEST_NEED_fsfilcnt_t
# undef __KEST_NEED_fsfilcnt_t
# ifndef __KEST_DEFINED_fsfilcnt_t
#  define __KEST_DEFINED_fsfilcnt_t
typedef __kest_fsfilcnt_t fsfilcnt_t;
# endif
#endif

#ifdef __KEST_NEED_fsfilcnt64_t
# undef __KEST_NEED_fsfilcnt64_t
# ifndef __KEST_DEFINED_fsfilcnt64_t
#  define __KEST_DEFINED_fsfilcnt64_t
typedef __kest_fsfilcnt_t fsfilcnt64_t;
# endif
#endif

#ifdef __KEST_NEED_key_t
# undef __KEST_NEED_key_t
# ifndef __KEST_DEFINED_key_t
#  define __KEST_DEFINED_key_t
typedef __kest_key_t key_t;
# endif
#endif

/* Time */

#ifdef __KEST_NEED_time_t
# undef __KEST_NEED_time_t
# ifndef __KEST_DEFINED_time_t
#  define __KEST_DEFINED_time_t
typedef __kest_time_t time_t;
# endif
#endif

#ifdef __KEST_NEED_suseconds_t
# undef __KEST_NEED_suseconds_t
# ifndef __KEST_DEFINED_suseconds_t
#  define __KEST_DEFINED_suseconds_t
typedef __kest_suseconds_t suseconds_t;
# endif
#endif

#ifdef __KEST_NEED_useconds_t
# undef __KEST_NEED_useconds_t
# ifndef __KEST_DEFINED_useconds_t
#  define __KEST_DEFINED_useconds_t
typedef __kest_useconds_t useconds_t;
# endif
#endif

#ifdef __KEST_NEED_clock_t
# undef __KEST_NEED_clock_t
# ifndef __KEST_DEFINED_clock_t
#  define __KEST_DEFINED_clock_t
typedef __kest_clock_t clock_t;
# endif
#endif

#ifdef __KEST_NEED_clockid_t
# undef __KEST_NEED_clockid_t
# ifndef __KEST_DEFINED_clockid_t
#  define __KEST_DEFINED_clockid_t
typedef __kest_clockid_t clockid_t;
# endif
#endif

#ifdef __KEST_NEED_timer_t
# undef __KEST_NEED_timer_t
# ifndef __KEST_DEFINED_timer_t
#  define __KEST_DEFINED_timer_t
typedef __kest_timer_t timer_t;
# endif
#endif

/* Sockets */

#ifdef __KEST_NEED_socklen_t
# undef __KEST_NEED_socklen_t
# ifndef __KEST_DEFINED_socklen_t
#  define __KEST_DEFINED_socklen_t
typedef __kest_socklen_t socklen_t;
# endif
#endif

#ifdef __KEST_NEED_sa_family_t
# undef __KEST_NEED_sa_family_t
# ifndef __KEST_DEFINED_sa_family_t
#  define __KEST_DEFINED_sa_family_t
typedef __kest_sa_family_t sa_family_t;
# endif
#endif

/* Locales, variable arguments and signals */

#ifdef __KEST_NEED_locale_t
# undef __KEST_NEED_locale_t
# ifndef __KEST_DEFINED_locale_t
#  define __KEST_DEFINED_locale_t
typedef __kest_locale_t locale_t;
# endif
#endif

/* The multibyte conversion state: only the first word is used; all zero
   is the initial state. */
#ifdef __KEST_NEED_mbstate_t
# undef __KEST_NEED_mbstate_t
# ifndef __KEST_DEFINED_mbstate_t
#  define __KEST_DEFINED_mbstate_t
typedef struct {
    unsigned int __state;
    unsigned int __unused;
} mbstate_t;
# endif
#endif

/* A <langinfo.h> item: (category << 16) | index. */
#ifdef __KEST_NEED_nl_item
# undef __KEST_NEED_nl_item
# ifndef __KEST_DEFINED_nl_item
#  define __KEST_DEFINED_nl_item
typedef int nl_item;
# endif
#endif

#ifdef __KEST_NEED_va_list
# undef __KEST_NEED_va_list
# ifndef __KEST_DEFINED_va_list
#  define __KEST_DEFINED_va_list
typedef __kest_va_list va_list;
# endif
#endif

/* Threads */

#ifdef __KEST_NEED_pthread_t
# undef __KEST_NEED_pthread_t
# ifndef __KEST_DEFINED_pthread_t
#  define __KEST_DEFINED_pthread_t
typedef __kest_pthread_t pthread_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_key_t
# undef __KEST_NEED_pthread_key_t
# ifndef __KEST_DEFINED_pthread_key_t
#  define __KEST_DEFINED_pthread_key_t
typedef __kest_pthread_key_t pthread_key_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_once_t
# undef __KEST_NEED_pthread_once_t
# ifndef __KEST_DEFINED_pthread_once_t
#  define __KEST_DEFINED_pthread_once_t
typedef __kest_pthread_once_t pthread_once_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_spinlock_t
# undef __KEST_NEED_pthread_spinlock_t
# ifndef __KEST_DEFINED_pthread_spinlock_t
#  define __KEST_DEFINED_pthread_spinlock_t
typedef __kest_pthread_spinlock_t pthread_spinlock_t;
# endif
#endif

/* wchar_t is a keyword in C++. */
#ifdef __KEST_NEED_wchar_t
# undef __KEST_NEED_wchar_t
# if !defined(__KEST_DEFINED_wchar_t) && !defined(__cplusplus)
#  define __KEST_DEFINED_wchar_t
typedef __kest_wchar_t wchar_t;
# endif
#endif

/* The most strictly aligned scalar types: long double (binary128) needs
   16 bytes; long stands for the 8-byte integers and pointers (it avoids
   long long, which C89 and C++98 lack). */
#ifdef __KEST_NEED_max_align_t
# undef __KEST_NEED_max_align_t
# ifndef __KEST_DEFINED_max_align_t
#  define __KEST_DEFINED_max_align_t
typedef struct {
    long __kest_l __KEST_ALIGNED(8);
    long double __kest_ld __KEST_ALIGNED(16);
} max_align_t;
# endif
#endif

#ifdef __KEST_NEED_NULL
# undef __KEST_NEED_NULL
# undef NULL
# if defined(__cplusplus) && defined(__GNUG__)
#  define NULL __null
# elif defined(__cplusplus)
#  define NULL 0L
# else
#  define NULL ((void *)0)
# endif
#endif

/* Structures */

#ifdef __KEST_NEED_struct_timespec
# undef __KEST_NEED_struct_timespec
# ifndef __KEST_DEFINED_struct_timespec
#  define __KEST_DEFINED_struct_timespec
struct timespec {
    __kest_time_t tv_sec;
    long tv_nsec;
};
# endif
#endif

#ifdef __KEST_NEED_struct_timeval
# undef __KEST_NEED_struct_timeval
# ifndef __KEST_DEFINED_struct_timeval
#  define __KEST_DEFINED_struct_timeval
struct timeval {
    __kest_time_t tv_sec;
    __kest_suseconds_t tv_usec;
};
# endif
#endif

/* A timer's initial expiry and reload interval (POSIX timers, timerfd);
   ask for struct timespec too, whose block comes first. */
#ifdef __KEST_NEED_struct_itimerspec
# undef __KEST_NEED_struct_itimerspec
# ifndef __KEST_DEFINED_struct_itimerspec
#  define __KEST_DEFINED_struct_itimerspec
#  ifndef __KEST_DEFINED_struct_timespec
#   error "struct itimerspec needs __KEST_NEED_struct_timespec as well"
#  endif
struct itimerspec {
    struct timespec it_interval;
    struct timespec it_value;
};
# endif
#endif

#ifdef __KEST_NEED_struct_iovec
# undef __KEST_NEED_struct_iovec
# ifndef __KEST_DEFINED_struct_iovec
#  define __KEST_DEFINED_struct_iovec
struct iovec {
    void *iov_base;
    __kest_size_t iov_len;
};
# endif
#endif

/* 1024 signal bits, of which the first 64 are used: bit n - 1 stands for
   signal n.  The kernel is given only the first eight bytes. */
#ifdef __KEST_NEED_sigset_t
# undef __KEST_NEED_sigset_t
# ifndef __KEST_DEFINED_sigset_t
#  define __KEST_DEFINED_sigset_t
typedef struct {
    unsigned long __bits[128 / sizeof(unsigned long)];
} sigset_t;
# endif
#endif

/* Thread objects */

/* The value carried by a queued signal or a notification. */
#ifdef __KEST_NEED_union_sigval
# undef __KEST_NEED_union_sigval
# ifndef __KEST_DEFINED_union_sigval
#  define __KEST_DEFINED_union_sigval
union sigval {
    int sival_int;
    void *sival_ptr;
};
# endif
#endif

/* How an event (timer expiry, message arrival, I/O completion) is
   notified: 64 bytes, the kernel's layout. */
#ifdef __KEST_NEED_struct_sigevent
# undef __KEST_NEED_struct_sigevent
# ifndef __KEST_DEFINED_struct_sigevent
#  define __KEST_DEFINED_struct_sigevent
#  ifndef __KEST_DEFINED_union_sigval
#   define __KEST_DEFINED_union_sigval
union sigval {
    int sival_int;
    void *sival_ptr;
};
#  endif
struct sigevent {
    union sigval sigev_value;
    int sigev_signo;
    int sigev_notify;
    union {
        int __pad[12];
        int __tid;
        struct {
            void (*__function)(union sigval);
            void *__attr; /* pthread_attr_t * */
        } __notify;
    } __sev;
};
#  define sigev_notify_function __sev.__notify.__function
#  define sigev_notify_attributes __sev.__notify.__attr
#  define sigev_notify_thread_id __sev.__tid
# endif
#endif

#ifdef __KEST_NEED_pthread_attr_t
# undef __KEST_NEED_pthread_attr_t
# ifndef __KEST_DEFINED_pthread_attr_t
#  define __KEST_DEFINED_pthread_attr_t
typedef union {
    int __i[14];
    volatile int __vi[14];
    unsigned long __s[7];
} pthread_attr_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_mutex_t
# undef __KEST_NEED_pthread_mutex_t
# ifndef __KEST_DEFINED_pthread_mutex_t
#  define __KEST_DEFINED_pthread_mutex_t
typedef union {
    int __i[10];
    volatile int __vi[10];
    volatile void *volatile __p[5];
} pthread_mutex_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_cond_t
# undef __KEST_NEED_pthread_cond_t
# ifndef __KEST_DEFINED_pthread_cond_t
#  define __KEST_DEFINED_pthread_cond_t
typedef union {
    int __i[12];
    volatile int __vi[12];
    void *__p[6];
} pthread_cond_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_rwlock_t
# undef __KEST_NEED_pthread_rwlock_t
# ifndef __KEST_DEFINED_pthread_rwlock_t
#  define __KEST_DEFINED_pthread_rwlock_t
typedef union {
    int __i[14];
    volatile int __vi[14];
    void *__p[7];
} pthread_rwlock_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_barrier_t
# undef __KEST_NEED_pthread_barrier_t
# ifndef __KEST_DEFINED_pthread_barrier_t
#  define __KEST_DEFINED_pthread_barrier_t
typedef union {
    int __i[8];
    volatile int __vi[8];
    void *__p[4];
} pthread_barrier_t;
# endif
#endif

/* Attribute objects: one word of flag bits (two for the read-write lock
   attribute), all zero after the matching _init. */

#ifdef __KEST_NEED_pthread_mutexattr_t
# undef __KEST_NEED_pthread_mutexattr_t
# ifndef __KEST_DEFINED_pthread_mutexattr_t
#  define __KEST_DEFINED_pthread_mutexattr_t
typedef struct {
    unsigned int __attr;
} pthread_mutexattr_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_condattr_t
# undef __KEST_NEED_pthread_condattr_t
# ifndef __KEST_DEFINED_pthread_condattr_t
#  define __KEST_DEFINED_pthread_condattr_t
typedef struct {
    unsigned int __attr;
} pthread_condattr_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_rwlockattr_t
# undef __KEST_NEED_pthread_rwlockattr_t
# ifndef __KEST_DEFINED_pthread_rwlockattr_t
#  define __KEST_DEFINED_pthread_rwlockattr_t
typedef struct {
    unsigned int __attr[2];
} pthread_rwlockattr_t;
# endif
#endif

#ifdef __KEST_NEED_pthread_barrierattr_t
# undef __KEST_NEED_pthread_barrierattr_t
# ifndef __KEST_DEFINED_pthread_barrierattr_t
#  define __KEST_DEFINED_pthread_barrierattr_t
typedef struct {
    unsigned int __attr;
} pthread_barrierattr_t;
# endif
#endif

/* ---- System interfaces ---------------------------------------------- */

/* A terminal's window size (<sys/ioctl.h>, <termios.h>). */
#ifdef __KEST_NEED_struct_winsize
# undef __KEST_NEED_struct_winsize
# ifndef __KEST_DEFINED_struct_winsize
#  define __KEST_DEFINED_struct_winsize
struct winsize {
    unsigned short ws_row;
    unsigned short ws_col;
    unsigned short ws_xpixel;
    unsigned short ws_ypixel;
};
# endif
#endif

/* A file system's identifier (<sys/statfs.h>). */
#ifdef __KEST_NEED_fsid_t
# undef __KEST_NEED_fsid_t
# ifndef __KEST_DEFINED_fsid_t
#  define __KEST_DEFINED_fsid_t
typedef struct {
    int __val[2];
} fsid_t;
# endif
#endif
