/*
 * Compile-time checks of the ABI that the public headers promise
 * (AArch64 Linux LP64).  Compiled as C11 and as C++17; nothing runs.
 * The format-macro checks rely on -Wformat: a PRI or SCN macro that does
 * not match its type is a warning, and so an error.
 */
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <limits.h>
#include <stdalign.h>
#include <stddef.h>
#include <stdint.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#define __KEST_NEED_ssize_t
#define __KEST_NEED_wint_t
#define __KEST_NEED_off64_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_dev_t
#define __KEST_NEED_ino_t
#define __KEST_NEED_ino64_t
#define __KEST_NEED_nlink_t
#define __KEST_NEED_blksize_t
#define __KEST_NEED_blkcnt_t
#define __KEST_NEED_blkcnt64_t
#define __KEST_NEED_fsblkcnt_t
#define __KEST_NEED_fsfilcnt_t
#define __KEST_NEED_id_t
#define __KEST_NEED_key_t
#define __KEST_NEED_time_t
#define __KEST_NEED_suseconds_t
#define __KEST_NEED_clock_t
#define __KEST_NEED_clockid_t
#define __KEST_NEED_timer_t
#define __KEST_NEED_socklen_t
#define __KEST_NEED_sa_family_t
#define __KEST_NEED_locale_t
#define __KEST_NEED_va_list
#define __KEST_NEED_sigset_t
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_struct_timeval
#define __KEST_NEED_struct_iovec
#define __KEST_NEED_pthread_t
#define __KEST_NEED_pthread_attr_t
#define __KEST_NEED_pthread_mutex_t
#define __KEST_NEED_pthread_cond_t
#define __KEST_NEED_pthread_rwlock_t
#define __KEST_NEED_pthread_barrier_t
#define __KEST_NEED_pthread_key_t
#define __KEST_NEED_pthread_once_t
#define __KEST_NEED_pthread_spinlock_t
#define __KEST_NEED_pthread_mutexattr_t
#define __KEST_NEED_pthread_condattr_t
#define __KEST_NEED_pthread_rwlockattr_t
#define __KEST_NEED_pthread_barrierattr_t
#include <bits/kest_types.h>

#ifdef __cplusplus
/* Turns each promise of the headers into a static assertion, so a successful compile is the
   passing result. Type identity and assertion are defined once for C++, with a template and
   decltype, and once for C, with _Generic, which lets most checks below be shared by both
   languages. The SCALAR and OBJECT tables build on them, and plain CHECK lines cover limits,
   constants and status decoding. Checks that hold or can be written in one language only stand
   under __cplusplus guards. The last part generates functions that are never called, whose format
   strings exist for the compiler to inspect. */
template <class A, class B> struct same_type { enum { value = 0 }; };
/* This specialization is chosen only when both arguments are the identical type, so long and long
   long differ although both have 8 bytes. */
template <class A> struct same_type<A, A> { enum { value = 1 }; };
/* decltype yields a reference for most lvalue expressions, which would not compare equal to the
   plain type. The arguments used here are casts, constants and other values. */
# define SAME_TYPE(expr, type) (same_type<decltype(expr), type>::value == 1)
/* The condition's own text becomes the error message. Commas are accepted only inside parentheses,
   as in SAME_TYPE(a, b), since CHECK takes one argument. */
# define CHECK(cond) static_assert(cond, #cond)
#else
/* _Generic picks a branch from the type of expr without evaluating it, and applies no integer
   conversions to find a match. */
# define SAME_TYPE(expr, type) _Generic((expr), type: 1, default: 0)
# define CHECK(cond) _Static_assert(cond, #cond)
#endif
/* Converting -1 to an unsigned type wraps to its maximum, which is above 0, while in a signed type
   it stays below. Types narrower than int still work: a 2-byte unsigned -1 becomes 65535 and is
   promoted to int with that value. */
#define IS_UNSIGNED(type) ((type)-1 > (type)0)

/* Scalar types: size and signedness. */
#define SCALAR(type, size, is_unsigned) \
    CHECK(sizeof(type) == (size) && IS_UNSIGNED(type) == (is_unsigned))
SCALAR(wchar_t, 4, 1);
SCALAR(wint_t, 4, 1);
/* Plain char is unsigned on AArch64 Linux, unlike on x86, so code that stores -1 in a char and
   tests for a negative value does not carry over. */
SCALAR(char, 1, 1);
SCALAR(size_t, 8, 1);
SCALAR(ssize_t, 8, 0);
SCALAR(ptrdiff_t, 8, 0);
SCALAR(intptr_t, 8, 0);
SCALAR(uintptr_t, 8, 1);
SCALAR(intmax_t, 8, 0);
SCALAR(uintmax_t, 8, 1);
SCALAR(off_t, 8, 0);
SCALAR(off64_t, 8, 0);
SCALAR(pid_t, 4, 0);
SCALAR(uid_t, 4, 1);
SCALAR(gid_t, 4, 1);
SCALAR(id_t, 4, 1);
SCALAR(mode_t, 4, 1);
SCALAR(dev_t, 8, 1);
SCALAR(ino_t, 8, 1);
SCALAR(ino64_t, 8, 1);
/* nlink_t and blksize_t have 4 bytes here but 8 on x86-64, so definitions cannot be copied from
   that port. */
SCALAR(nlink_t, 4, 1);
SCALAR(blksize_t, 4, 0);
SCALAR(blkcnt_t, 8, 0);
SCALAR(blkcnt64_t, 8, 0);
SCALAR(fsblkcnt_t, 8, 1);
SCALAR(fsfilcnt_t, 8, 1);
SCALAR(key_t, 4, 0);
SCALAR(time_t, 8, 0);
SCALAR(suseconds_t, 8, 0);
SCALAR(useconds_t, 4, 1);
SCALAR(clock_t, 8, 0);
SCALAR(clockid_t, 4, 0);
SCALAR(socklen_t, 4, 1);
SCALAR(sa_family_t, 2, 1);
SCALAR(pthread_t, 8, 1);
SCALAR(pthread_key_t, 4, 1);
SCALAR(pthread_once_t, 4, 0);
SCALAR(pthread_spinlock_t, 4, 0);
/* These two are checked by size alone, which makes no statement about signedness. */
CHECK(sizeof(timer_t) == 8);
CHECK(sizeof(locale_t) == 8);
/* 113 is the precision of IEEE binary128: 112 stored fraction bits and the implicit leading one. */
CHECK(sizeof(long double) == 16 && LDBL_MANT_DIG == 113);

/* The 64-bit names are the plain types, not merely the same size. */
CHECK(SAME_TYPE((off64_t)0, off_t));
CHECK(SAME_TYPE((ino64_t)0, ino_t));
CHECK(SAME_TYPE((blkcnt64_t)0, blkcnt_t));

/* Aggregates: size and alignment. */
#define OBJECT(type, size, align) \
    CHECK(sizeof(type) == (size) && alignof(type) == (align))
/* 128 bytes give room for 1024 signal bits. */
OBJECT(sigset_t, 128, 8);
/* Callers allocate the pthread objects themselves, so their sizes are fixed into compiled
   programs. A larger type would make the library write past storage that an older binary reserved. */
OBJECT(pthread_attr_t, 56, 8);
OBJECT(pthread_mutex_t, 40, 8);
OBJECT(pthread_cond_t, 48, 8);
OBJECT(pthread_rwlock_t, 56, 8);
OBJECT(pthread_barrier_t, 32, 8);
OBJECT(pthread_mutexattr_t, 4, 4);
OBJECT(pthread_condattr_t, 4, 4);
OBJECT(pthread_rwlockattr_t, 8, 4);
OBJECT(pthread_barrierattr_t, 4, 4);
OBJECT(posix_spawnattr_t, 336, 8);
OBJECT(posix_spawn_file_actions_t, 80, 8);
/* The 16-byte alignment is that of long double. A size of 32 is what an 8-byte member, padded to
   16, and a long double take together. */
OBJECT(max_align_t, 32, 16);
OBJECT(struct timespec, 16, 8);
OBJECT(struct timeval, 16, 8);
OBJECT(struct iovec, 16, 8);
OBJECT(div_t, 8, 4);
OBJECT(ldiv_t, 16, 8);
OBJECT(lldiv_t, 16, 8);
OBJECT(imaxdiv_t, 16, 8);
/* Size and alignment would not notice two 8-byte members changing places, so the offset of the
   second one is checked as well. */
CHECK(offsetof(struct timespec, tv_nsec) == 8);
CHECK(offsetof(struct timeval, tv_usec) == 8);
CHECK(offsetof(struct iovec, iov_len) == 8);
/* A NULL defined as plain 0 would be a 4-byte int and would be passed as such to variadic
   functions that read a pointer. */
CHECK(sizeof(NULL) == sizeof(void *));

/* The types agree with the ones the compiler uses for its own
   expressions and predefined macros. */
CHECK(SAME_TYPE(sizeof(int), size_t));
CHECK(SAME_TYPE((char *)0 - (char *)0, ptrdiff_t));
CHECK(SAME_TYPE((__SIZE_TYPE__)0, size_t));
CHECK(SAME_TYPE((__PTRDIFF_TYPE__)0, ptrdiff_t));
CHECK(SAME_TYPE((__WINT_TYPE__)0, wint_t));
CHECK(SAME_TYPE((__INTPTR_TYPE__)0, intptr_t));
CHECK(SAME_TYPE((__UINTPTR_TYPE__)0, uintptr_t));
CHECK(SAME_TYPE((__INTMAX_TYPE__)0, intmax_t));
CHECK(SAME_TYPE((__UINTMAX_TYPE__)0, uintmax_t));
CHECK(SAME_TYPE((__INT8_TYPE__)0, int8_t));
CHECK(SAME_TYPE((__INT16_TYPE__)0, int16_t));
CHECK(SAME_TYPE((__INT32_TYPE__)0, int32_t));
CHECK(SAME_TYPE((__INT64_TYPE__)0, int64_t));
CHECK(SAME_TYPE((__UINT8_TYPE__)0, uint8_t));
CHECK(SAME_TYPE((__UINT16_TYPE__)0, uint16_t));
CHECK(SAME_TYPE((__UINT32_TYPE__)0, uint32_t));
CHECK(SAME_TYPE((__UINT64_TYPE__)0, uint64_t));
CHECK(SAME_TYPE((__INT_LEAST8_TYPE__)0, int_least8_t));
CHECK(SAME_TYPE((__INT_LEAST16_TYPE__)0, int_least16_t));
CHECK(SAME_TYPE((__INT_LEAST32_TYPE__)0, int_least32_t));
CHECK(SAME_TYPE((__INT_LEAST64_TYPE__)0, int_least64_t));
CHECK(SAME_TYPE((__UINT_LEAST8_TYPE__)0, uint_least8_t));
CHECK(SAME_TYPE((__UINT_LEAST16_TYPE__)0, uint_least16_t));
CHECK(SAME_TYPE((__UINT_LEAST32_TYPE__)0, uint_least32_t));
CHECK(SAME_TYPE((__UINT_LEAST64_TYPE__)0, uint_least64_t));
CHECK(SAME_TYPE((__INT_FAST8_TYPE__)0, int_fast8_t));
/* The 16-bit and 32-bit fast types are long here, as the "ld" and "lx" format strings checked
   further down require, so they take 8 bytes each. */
CHECK(SAME_TYPE((__INT_FAST16_TYPE__)0, int_fast16_t));
CHECK(SAME_TYPE((__INT_FAST32_TYPE__)0, int_fast32_t));
CHECK(SAME_TYPE((__INT_FAST64_TYPE__)0, int_fast64_t));
CHECK(SAME_TYPE((__UINT_FAST8_TYPE__)0, uint_fast8_t));
CHECK(SAME_TYPE((__UINT_FAST16_TYPE__)0, uint_fast16_t));
CHECK(SAME_TYPE((__UINT_FAST32_TYPE__)0, uint_fast32_t));
CHECK(SAME_TYPE((__UINT_FAST64_TYPE__)0, uint_fast64_t));
#ifndef __cplusplus
/* Only C makes wchar_t an alias of an integer type. In C++ it is a distinct built-in type, so the
   comparison with __WCHAR_TYPE__ would fail there. */
CHECK(SAME_TYPE(L'a', wchar_t));
CHECK(SAME_TYPE((__WCHAR_TYPE__)0, wchar_t));
#endif

/* Limits: values and the promoted types they must have. */
CHECK(SIZE_MAX == 0xffffffffffffffffUL && SAME_TYPE(SIZE_MAX, size_t));
CHECK(PTRDIFF_MAX == __PTRDIFF_MAX__ && SAME_TYPE(PTRDIFF_MAX, ptrdiff_t));
/* The minimum is written as -MAX - 1 because 9223372036854775808 does not fit in a signed 64-bit
   type, so negating that literal would not give a long. */
CHECK(PTRDIFF_MIN == -PTRDIFF_MAX - 1 && SAME_TYPE(PTRDIFF_MIN, ptrdiff_t));
CHECK(INT8_MIN == -128 && SAME_TYPE(INT8_MIN, int));
/* uint8_t and uint16_t promote to int, so their maximum must be an int too. A 255U would have the
   right value but would turn signed comparisons with it into unsigned ones. */
CHECK(INT8_MAX == 127 && UINT8_MAX == 255 && SAME_TYPE(UINT8_MAX, int));
CHECK(INT16_MIN == -32768 && UINT16_MAX == 65535 && SAME_TYPE(UINT16_MAX, int));
CHECK(INT32_MIN == -INT32_MAX - 1 && SAME_TYPE(INT32_MIN, int));
/* uint32_t is as wide as int and does not promote to it, so here the constant has to be unsigned. */
CHECK(UINT32_MAX == 0xffffffffU && SAME_TYPE(UINT32_MAX, unsigned int));
CHECK(INT64_MAX == 0x7fffffffffffffffL && SAME_TYPE(INT64_MAX, long));
CHECK(INT64_MIN == -INT64_MAX - 1 && SAME_TYPE(INT64_MIN, long));
CHECK(UINT64_MAX == 0xffffffffffffffffUL && SAME_TYPE(UINT64_MAX, unsigned long));
CHECK(INTMAX_MAX == __INTMAX_MAX__ && UINTMAX_MAX == __UINTMAX_MAX__);
CHECK(INTPTR_MAX == __INTPTR_MAX__ && UINTPTR_MAX == __UINTPTR_MAX__);
CHECK(INT_FAST8_MAX == __INT_FAST8_MAX__ && UINT_FAST8_MAX == __UINT_FAST8_MAX__);
CHECK(INT_FAST16_MAX == __INT_FAST16_MAX__ && UINT_FAST16_MAX == __UINT_FAST16_MAX__);
CHECK(INT_FAST32_MAX == __INT_FAST32_MAX__ && UINT_FAST32_MAX == __UINT_FAST32_MAX__);
CHECK(INT_FAST64_MAX == __INT_FAST64_MAX__ && UINT_FAST64_MAX == __UINT_FAST64_MAX__);
CHECK(INT_LEAST16_MAX == __INT_LEAST16_MAX__ && UINT_LEAST32_MAX == __UINT_LEAST32_MAX__);
CHECK(SAME_TYPE(INT_FAST16_MIN, int_fast16_t) && SAME_TYPE(INT_FAST32_MAX, int_fast32_t));
CHECK(SIG_ATOMIC_MAX == __SIG_ATOMIC_MAX__ && SIG_ATOMIC_MIN == __SIG_ATOMIC_MIN__);
CHECK(WCHAR_MAX == __WCHAR_MAX__ && WCHAR_MIN == __WCHAR_MIN__);
/* In C++ too, the limit must have the promoted type, unsigned int, and not the distinct type
   wchar_t. */
CHECK(SAME_TYPE(WCHAR_MAX, unsigned int) && SAME_TYPE(WCHAR_MIN, unsigned int));
CHECK(WINT_MAX == __WINT_MAX__ && WINT_MIN == __WINT_MIN__);
CHECK(SAME_TYPE(WINT_MAX, wint_t));

/* The constant macros follow the same promotion rule: INT8_C(1) is an int, not a one-byte value. */
CHECK(SAME_TYPE(INT8_C(1), int) && SAME_TYPE(INT16_C(1), int));
CHECK(SAME_TYPE(INT32_C(1), int) && SAME_TYPE(INT64_C(1), long));
CHECK(SAME_TYPE(UINT8_C(1), int) && SAME_TYPE(UINT16_C(1), int));
CHECK(SAME_TYPE(UINT32_C(1), unsigned int));
CHECK(SAME_TYPE(UINT64_C(1), unsigned long));
CHECK(SAME_TYPE(INTMAX_C(1), intmax_t) && SAME_TYPE(UINTMAX_C(1), uintmax_t));
CHECK(INT64_C(9223372036854775807) == INT64_MAX);
/* No signed 64-bit type holds this number, so the macro has to attach an unsigned suffix to the
   literal itself; a cast around a bare literal would come too late. */
CHECK(UINT64_C(18446744073709551615) == UINT64_MAX);

/* Four bytes are the longest UTF-8 sequence. */
CHECK(CHAR_BIT == 8 && MB_LEN_MAX == 4);
/* CHAR_MIN and CHAR_MAX test the header and (char)-1 tests the compiler, so a build that switches
   char to signed fails here. */
CHECK(CHAR_MIN == 0 && CHAR_MAX == 255 && (char)-1 > 0);
CHECK(SCHAR_MIN == -128 && SCHAR_MAX == 127 && UCHAR_MAX == 255);
CHECK(SHRT_MIN == -32768 && SHRT_MAX == 32767 && USHRT_MAX == 65535);
CHECK(INT_MIN == INT32_MIN && INT_MAX == INT32_MAX && UINT_MAX == UINT32_MAX);
CHECK(LONG_MIN == INT64_MIN && LONG_MAX == INT64_MAX && ULONG_MAX == UINT64_MAX);
CHECK(SAME_TYPE(LONG_MIN, long) && SAME_TYPE(ULONG_MAX, unsigned long));
CHECK(LLONG_MAX == 0x7fffffffffffffffLL && SAME_TYPE(LLONG_MIN, long long));
CHECK(SAME_TYPE(ULLONG_MAX, unsigned long long) && ULLONG_MAX == 0xffffffffffffffffULL);
CHECK(SSIZE_MAX == LONG_MAX && SAME_TYPE(SSIZE_MAX, ssize_t));
CHECK(PATH_MAX == 4096 && NAME_MAX == 255 && PIPE_BUF == 4096);
CHECK(IOV_MAX == 1024 && LONG_BIT == 64 && WORD_BIT == 32);
CHECK(PTHREAD_KEYS_MAX == 128 && PTHREAD_STACK_MIN == 2048);
CHECK(PTHREAD_DESTRUCTOR_ITERATIONS == 4 && NL_ARGMAX == 9);
CHECK(SEM_VALUE_MAX == 2147483647 && RE_DUP_MAX == 255);
CHECK(_POSIX_VERSION == 200809L && _POSIX2_VERSION == 200809L);
CHECK(_XOPEN_VERSION == 700);

/* Floating types. */
CHECK(FLT_RADIX == 2 && FLT_EVAL_METHOD == 0 && DECIMAL_DIG == 36);
/* The counts include the implicit leading bit, so 24 stands for 23 stored bits. */
CHECK(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53 && LDBL_MANT_DIG == 113);
/* These are the decimal digits that survive a trip through the type: 23 * 0.30103 is 6.92, which
   rounds down to 6 for float. */
CHECK(FLT_DIG == 6 && DBL_DIG == 15 && LDBL_DIG == 33);
/* These are the digits needed to get the same binary value back: 1 + 24 * 0.30103 is 8.22, which
   rounds up to 9 for float. DECIMAL_DIG equals the long double figure, the widest type. */
CHECK(FLT_DECIMAL_DIG == 9 && DBL_DECIMAL_DIG == 17 && LDBL_DECIMAL_DIG == 36);
/* C scales the significand to lie between 0.5 and 1, so the smallest normal float, 2^-126, is 0.5
   * 2^-125 and the exponent reads -125. */
CHECK(FLT_MIN_EXP == -125 && DBL_MIN_EXP == -1021 && LDBL_MIN_EXP == -16381);
CHECK(FLT_MAX_EXP == 128 && DBL_MAX_EXP == 1024 && LDBL_MAX_EXP == 16384);
/* The smallest normal float is about 1.18e-38, so 1e-38 is already below the normal range and
   1e-37 is the first power of ten inside it. */
CHECK(FLT_MIN_10_EXP == -37 && DBL_MIN_10_EXP == -307 && LDBL_MIN_10_EXP == -4931);
CHECK(FLT_MAX_10_EXP == 38 && DBL_MAX_10_EXP == 308 && LDBL_MAX_10_EXP == 4932);
CHECK(FLT_HAS_SUBNORM == 1 && DBL_HAS_SUBNORM == 1 && LDBL_HAS_SUBNORM == 1);
/* A missing f suffix would leave the value usable but make it a double, and expressions using it
   would silently widen. */
CHECK(SAME_TYPE(FLT_MAX, float) && SAME_TYPE(FLT_TRUE_MIN, float));
CHECK(SAME_TYPE(DBL_EPSILON, double) && SAME_TYPE(DBL_TRUE_MIN, double));
CHECK(SAME_TYPE(LDBL_MIN, long double) && SAME_TYPE(LDBL_TRUE_MIN, long double));
#ifdef __cplusplus
/* Floating comparisons are constant expressions only in C++. */
CHECK(FLT_TRUE_MIN == __FLT_DENORM_MIN__ && DBL_TRUE_MIN == __DBL_DENORM_MIN__);
CHECK(LDBL_TRUE_MIN == __LDBL_DENORM_MIN__ && LDBL_EPSILON == __LDBL_EPSILON__);
CHECK(LDBL_MAX == __LDBL_MAX__ && DBL_MIN == __DBL_MIN__ && FLT_MAX == __FLT_MAX__);
#endif

/* errno values of the Linux generic table and the aliases. */
CHECK(EPERM == 1 && ENOENT == 2 && EINTR == 4 && EAGAIN == 11);
CHECK(ENOMEM == 12 && EINVAL == 22 && ERANGE == 34 && EDOM == 33);
CHECK(EDEADLK == 35 && ENAMETOOLONG == 36 && ENOSYS == 38 && ELOOP == 40);
CHECK(EILSEQ == 84 && EOVERFLOW == 75 && ETIMEDOUT == 110 && ECANCELED == 125);
CHECK(EOWNERDEAD == 130 && ENOTRECOVERABLE == 131 && EHWPOISON == 133);
/* Both names share one value, so a switch cannot have a case for each. The same goes for the two
   aliases on the next line. */
CHECK(ENOTSUP == 95 && EOPNOTSUPP == 95);
CHECK(EWOULDBLOCK == EAGAIN && EDEADLOCK == EDEADLK);

/* System-call numbers, including the ones later than the generic table's
   base set. */
CHECK(SYS_io_setup == 0 && SYS_getcwd == 17 && SYS_fcntl == 25);
CHECK(SYS_renameat == 38 && SYS_openat == 56 && SYS_close == 57);
CHECK(SYS_lseek == 62 && SYS_read == 63 && SYS_write == 64);
CHECK(SYS_newfstatat == 79 && SYS_fstat == 80 && SYS_sync_file_range == 84);
CHECK(SYS_exit == 93 && SYS_exit_group == 94 && SYS_futex == 98);
CHECK(SYS_clock_gettime == 113 && SYS_rt_sigaction == 134 && SYS_getrlimit == 163);
CHECK(SYS_getpid == 172 && SYS_gettid == 178 && SYS_clone == 220);
CHECK(SYS_mmap == 222 && SYS_fadvise64 == 223 && SYS_wait4 == 260);
CHECK(SYS_getrandom == 278 && SYS_statx == 291 && SYS_rseq == 293);
/* From 424 on, Linux gives a new call the same number on nearly every architecture; the lower
   numbers belong to the generic table. */
CHECK(SYS_pidfd_send_signal == 424 && SYS_pidfd_open == 434);
CHECK(SYS_clone3 == 435 && SYS_close_range == 436 && SYS_openat2 == 437);
CHECK(SYS_pidfd_getfd == 438 && SYS_faccessat2 == 439 && SYS_process_madvise == 440);
CHECK(SYS_epoll_pwait2 == 441 && SYS_mount_setattr == 442 && SYS_quotactl_fd == 443);
CHECK(SYS_landlock_create_ruleset == 444 && SYS_landlock_add_rule == 445);
CHECK(SYS_landlock_restrict_self == 446 && SYS_memfd_secret == 447);
CHECK(SYS_process_mrelease == 448 && SYS_futex_waitv == 449);
/* The SYS_ and __NR_ spellings must both exist and agree. */
CHECK(SYS_set_mempolicy_home_node == 450 && __NR_set_mempolicy_home_node == 450);
CHECK(SYS_cachestat == 451 && SYS_fchmodat2 == 452 && SYS_mseal == 462);
/* Calls that exist only on other architectures or 32-bit ABIs. */
#if defined(SYS_open) || defined(SYS_fork) || defined(SYS_stat) || defined(SYS_fcntl64) \
    || defined(SYS_mmap2) || defined(SYS_clock_gettime64) || defined(SYS_llseek) \
    || defined(SYS_sync_file_range2) || defined(SYS_syscalls) || defined(__NR_syscalls)
# error "system call that AArch64 does not have"
#endif

/* Auxiliary-vector entry types. */
CHECK(AT_NULL == 0 && AT_PHDR == 3 && AT_PAGESZ == 6 && AT_BASE == 7);
CHECK(AT_ENTRY == 9 && AT_HWCAP == 16 && AT_SECURE == 23 && AT_RANDOM == 25);
CHECK(AT_HWCAP2 == 26 && AT_EXECFN == 31 && AT_SYSINFO_EHDR == 33);
CHECK(AT_MINSIGSTKSZ == 51);
/* HWCAP_PACG is bit 31 and must be unsigned: as a negative int it would be sign-extended when
   combined with the 64-bit mask and set all the upper bits. */
CHECK(HWCAP_ASIMD == 2 && HWCAP_ATOMICS == 256 && HWCAP_PACG == 0x80000000UL);
/* Bit 33 lies beyond an int, so the shifted 1 has to be a long. */
CHECK(HWCAP2_BTI == 1UL << 17 && HWCAP2_SVE_EBF16 == 1UL << 33);

CHECK(EXIT_SUCCESS == 0 && EXIT_FAILURE == 1);
CHECK(STDIN_FILENO == 0 && STDOUT_FILENO == 1 && STDERR_FILENO == 2);
CHECK(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
CHECK(WNOHANG == 1 && WUNTRACED == 2 && WEXITED == 4 && WCONTINUED == 8 && WNOWAIT == 0x1000000);
CHECK(P_ALL == 0 && P_PID == 1 && P_PGID == 2 && P_PIDFD == 3);
/* Wait statuses are decoded inside assertions, so the macros must be constant expressions. A
   normal exit has zero in the low seven bits and its code in the next byte: 0x0300 is exit code 3. */
CHECK(WIFEXITED(0x0300) && WEXITSTATUS(0x0300) == 3 && !WIFSIGNALED(0x0300) && !WIFSTOPPED(0x0300));
/* The low seven bits hold the fatal signal and 0x80 marks a core dump, so 0x89 is signal 9 with a
   core. */
CHECK(WIFSIGNALED(0x89) && WTERMSIG(0x89) == 9 && WCOREDUMP(0x89) && !WIFEXITED(0x89));
/* A low byte of 0x7f means stopped, with the signal above it: 0x13 is 19, SIGSTOP. */
CHECK(WIFSTOPPED(0x137f) && WSTOPSIG(0x137f) == 19 && !WIFSIGNALED(0x137f) && !WIFEXITED(0x137f));
/* The low seven bits of 0xffff are 0x7f as well, so WIFSIGNALED must exclude that pattern and
   WIFSTOPPED must look at the whole low byte. */
CHECK(WIFCONTINUED(0xffff) && !WIFSIGNALED(0xffff) && !WIFEXITED(0xffff) && !WIFSTOPPED(0xffff));
/* Each flag is a separate bit, so they can be combined with OR. */
CHECK(POSIX_SPAWN_RESETIDS == 1 && POSIX_SPAWN_SETPGROUP == 2 && POSIX_SPAWN_SETSIGDEF == 4 &&
      POSIX_SPAWN_SETSIGMASK == 8 && POSIX_SPAWN_SETSCHEDPARAM == 16 && POSIX_SPAWN_SETSCHEDULER == 32 &&
      POSIX_SPAWN_USEVFORK == 64 && POSIX_SPAWN_SETSID == 128);
#if __KEST_GNU
CHECK(SEEK_DATA == 3 && SEEK_HOLE == 4);
#endif
CHECK(F_OK == 0 && X_OK == 1 && W_OK == 2 && R_OK == 4);

#ifdef __cplusplus
/* C linkage: a redeclaration with extern "C" conflicts with a declaration
   that escaped __KEST_BEGIN_DECLS. */
extern "C" {
/* In C++17 noexcept is part of the function type, so each redeclaration also fails to compile if
   the header's exception specification differs. */
int *__errno_location(void) noexcept;
void __assert_fail(const char *, const char *, unsigned int, const char *) noexcept;
int __flt_rounds(void) noexcept;
intmax_t imaxabs(intmax_t) noexcept;
uintmax_t wcstoumax(const wchar_t *, wchar_t **, int) noexcept;
char *getenv(const char *) noexcept;
char *secure_getenv(const char *) noexcept;
/* exit and quick_exit stand without noexcept, and the headers must agree. Both run handlers that
   the program registered. */
void exit(int);
void quick_exit(int);
int at_quick_exit(void (*)(void)) noexcept;
void _exit(int) noexcept;
long syscall(long, ...) noexcept;
unsigned long getauxval(unsigned long) noexcept;
extern char *program_invocation_name;
extern char **environ;
}

/* String contents are constant expressions only in C++. */
constexpr bool same_string(const char *a, const char *b)
{
    /* Compares one character per call and succeeds only when both strings end together. "l"
       against "ld" fails at the second character, where 0 meets d, so neither string is read past
       its terminator. */
    return *a == *b && (*a == 0 || same_string(a + 1, b + 1));
}
CHECK(same_string(PRId64, "ld") && same_string(PRIu64, "lu"));
CHECK(same_string(PRIx32, "x") && same_string(PRIdMAX, "ld"));
CHECK(same_string(PRIdPTR, "ld") && same_string(PRIdFAST16, "ld"));
/* scanf stores through a pointer, so the length modifier must name the exact width: plain "d"
   would write four bytes into an int8_t. */
CHECK(same_string(SCNd8, "hhd") && same_string(SCNu16, "hu"));
CHECK(same_string(SCNd64, "ld") && same_string(SCNxFAST32, "lx"));
#endif

/* Every PRI and SCN macro against the type it describes (-Wformat). */
void p(const char *, ...) __attribute__((__format__(__printf__, 1, 2)));
/* Argument 1 is the format and checking starts at argument 2. Neither p nor s needs a body, since
   the file is only compiled. */
void s(const char *, ...) __attribute__((__format__(__scanf__, 1, 2)));

/* name selects the macro suffix and width the type, as the two can differ: FORMATS(int_fast,
   FAST16, 16) defines check_FAST16, with an int_fast16_t and a uint_fast16_t tested against
   PRIdFAST16 and its relatives. The prototype in front satisfies warnings about undeclared
   external functions. */
#define FORMATS(prefix, name, width)                                       \
    void check_##name(void);                                               \
    void check_##name(void)                                                \
    {                                                                      \
        prefix##width##_t v = 0;                                           \
        u##prefix##width##_t u = 0;                                        \
        p("%" PRId##name "%" PRIi##name, v, v);                            \
        p("%" PRIo##name "%" PRIu##name, u, u);                            \
        p("%" PRIx##name "%" PRIX##name, u, u);                            \
        s("%" SCNd##name "%" SCNi##name, &v, &v);                          \
        s("%" SCNo##name "%" SCNu##name "%" SCNx##name, &u, &u, &u);       \
    }
/* For n = 8 this yields check_8, check_LEAST8 and check_FAST8. */
#define FORMATS_ALL(n) \
    FORMATS(int, n, n) FORMATS(int_least, LEAST##n, n) FORMATS(int_fast, FAST##n, n)
/* These lines expand to complete function definitions, so they take no semicolon. */
FORMATS_ALL(8)
FORMATS_ALL(16)
FORMATS_ALL(32)
FORMATS_ALL(64)
FORMATS(int, MAX, max)
FORMATS(int, PTR, ptr)
