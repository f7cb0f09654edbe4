/* <limits.h>: sizes of integer types and system limits. */
#ifndef _LIMITS_H
#define _LIMITS_H

#include <features.h>

/* Defines integer ranges for a system with 32-bit int and 64-bit long, then the POSIX and X/Open
   limits when those modes are on. Signed minimums are written as -MAX - 1 because the literal
   2147483648 does not fit in int, so negating it would give an expression of type long. The range
   of plain char follows the compiler's signedness setting. Names with a _POSIX_ or _POSIX2_ prefix
   are portable floors, while the bare names describe this system and must not fall below them:
   PATH_MAX is 4096 against a floor of 256, LINE_MAX 4096 against 2048. */
__KEST_BEGIN_DECLS

/* ---- ISO C ---------------------------------------------------------- */

#define CHAR_BIT 8
#define SCHAR_MIN (-127 - 1)
#define SCHAR_MAX 127
#define UCHAR_MAX 255
/* plain char is unsigned on AArch64; -fsigned-char is honoured. */
#if defined(__CHAR_UNSIGNED__) || !defined(__GNUC__)
# define CHAR_MIN 0
# define CHAR_MAX 255
#else
# define CHAR_MIN (-127 - 1)
# define CHAR_MAX 127
#endif
#define MB_LEN_MAX 4
#define SHRT_MIN (-32767 - 1)
#define SHRT_MAX 32767
#define USHRT_MAX 65535
#define INT_MIN (-2147483647 - 1)
#define INT_MAX 2147483647
#define UINT_MAX 4294967295U
#define LONG_MIN (-9223372036854775807L - 1)
#define LONG_MAX 9223372036854775807L
#define ULONG_MAX 18446744073709551615UL
#if __KEST_C99
# define LLONG_MIN (-9223372036854775807LL - 1)
# define LLONG_MAX 9223372036854775807LL
# define ULLONG_MAX 18446744073709551615ULL
#endif

#if __KEST_C23 || defined(__STDC_WANT_IEC_60559_BITS_EXT__)
# define BOOL_WIDTH 1
# define CHAR_WIDTH 8
# define SCHAR_WIDTH 8
# define UCHAR_WIDTH 8
# define SHRT_WIDTH 16
# define USHRT_WIDTH 16
# define INT_WIDTH 32
# define UINT_WIDTH 32
# define LONG_WIDTH 64
# define ULONG_WIDTH 64
# define LLONG_WIDTH 64
# define ULLONG_WIDTH 64
#endif
#if __KEST_C23
# define BOOL_MAX 1
# if defined(__BITINT_MAXWIDTH__)
#  define BITINT_MAXWIDTH __BITINT_MAXWIDTH__
# endif
#endif

/* ---- POSIX ---------------------------------------------------------- */

#if __KEST_POSIX

/* Values this system guarantees. */
# define ARG_MAX 131072
# define BC_BASE_MAX 99
# define BC_DIM_MAX 2048
# define BC_SCALE_MAX 99
# define BC_STRING_MAX 1000
# define CHARCLASS_NAME_MAX 14
# define COLL_WEIGHTS_MAX 2
# define DELAYTIMER_MAX 0x7fffffff
# define EXPR_NEST_MAX 32
# define FILESIZEBITS 64
# define HOST_NAME_MAX 255
# define IOV_MAX 1024
# define LINE_MAX 4096
# define LOGIN_NAME_MAX 256
# define MAX_CANON 255
# define MAX_INPUT 255
# define MQ_PRIO_MAX 32768
# define NAME_MAX 255
# define NGROUPS_MAX 32
# define PATH_MAX 4096
# define PIPE_BUF 4096
# define PTHREAD_DESTRUCTOR_ITERATIONS 4
# define PTHREAD_KEYS_MAX 128
# define PTHREAD_STACK_MIN 2048
# define RE_DUP_MAX 255
# define SEM_NSEMS_MAX 256
# define SEM_VALUE_MAX 0x7fffffff
# define SSIZE_MAX LONG_MAX
# define SYMLOOP_MAX 40
# define TTY_NAME_MAX 32
# define TZNAME_MAX 6

/* The minimum values every conforming system provides. */
# define _POSIX_AIO_LISTIO_MAX 2
# define _POSIX_AIO_MAX 1
# define _POSIX_ARG_MAX 4096
# define _POSIX_CHILD_MAX 25
# define _POSIX_CLOCKRES_MIN 20000000
# define _POSIX_DELAYTIMER_MAX 32
# define _POSIX_HOST_NAME_MAX 255
# define _POSIX_LINK_MAX 8
# define _POSIX_LOGIN_NAME_MAX 9
# define _POSIX_MAX_CANON 255
# define _POSIX_MAX_INPUT 255
# define _POSIX_MQ_OPEN_MAX 8
# define _POSIX_MQ_PRIO_MAX 32
# define _POSIX_NAME_MAX 14
# define _POSIX_NGROUPS_MAX 8
# define _POSIX_OPEN_MAX 20
# define _POSIX_PATH_MAX 256
# define _POSIX_PIPE_BUF 512
# define _POSIX_RE_DUP_MAX 255
# define _POSIX_RTSIG_MAX 8
# define _POSIX_SEM_NSEMS_MAX 256
# define _POSIX_SEM_VALUE_MAX 32767
# define _POSIX_SIGQUEUE_MAX 32
# define _POSIX_SSIZE_MAX 32767
# define _POSIX_SS_REPL_MAX 4
# define _POSIX_STREAM_MAX 8
# define _POSIX_SYMLINK_MAX 255
# define _POSIX_SYMLOOP_MAX 8
# define _POSIX_THREAD_DESTRUCTOR_ITERATIONS 4
# define _POSIX_THREAD_KEYS_MAX 128
# define _POSIX_THREAD_THREADS_MAX 64
# define _POSIX_TIMER_MAX 32
# define _POSIX_TRACE_EVENT_NAME_MAX 30
# define _POSIX_TRACE_NAME_MAX 8
# define _POSIX_TRACE_SYS_MAX 8
# define _POSIX_TRACE_USER_EVENT_MAX 32
# define _POSIX_TTY_NAME_MAX 9
# define _POSIX_TZNAME_MAX 6
# define _POSIX2_BC_BASE_MAX 99
# define _POSIX2_BC_DIM_MAX 2048
# define _POSIX2_BC_SCALE_MAX 99
# define _POSIX2_BC_STRING_MAX 1000
# define _POSIX2_CHARCLASS_NAME_MAX 14
# define _POSIX2_COLL_WEIGHTS_MAX 2
# define _POSIX2_EXPR_NEST_MAX 32
# define _POSIX2_LINE_MAX 2048
# define _POSIX2_RE_DUP_MAX 255

#endif /* __KEST_POSIX */

/* ---- X/Open --------------------------------------------------------- */

#if __KEST_XOPEN
# define LONG_BIT 64
# define WORD_BIT 32
# define NZERO 20
# define NL_ARGMAX 9
# define NL_LANGMAX 32
# define NL_MSGMAX 32767
# define NL_SETMAX 255
# define NL_TEXTMAX 2048
# define _XOPEN_IOV_MAX 16
# define _XOPEN_NAME_MAX 255
# define _XOPEN_PATH_MAX 1024
#endif

__KEST_END_DECLS

#endif /* _LIMITS_H */
