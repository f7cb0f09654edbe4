/* <unistd.h>: POSIX constants, types and system interfaces. */
#ifndef _UNISTD_H
#define _UNISTD_H

#include <features.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_off_t
#define __KEST_NEED_pid_t
#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#define __KEST_NEED_intptr_t
#if __KEST_XOPEN || __KEST_DEFAULT
# define __KEST_NEED_useconds_t
#endif
#if __KEST_LARGEFILE64
# define __KEST_NEED_off64_t
#endif
#include <bits/kest_types.h>

/* Declares the basic system interface: descriptor input and output, processes, identities,
   configuration queries and sleeping. Feature macros open the declarations in layers, from plain
   POSIX through X/Open to the default and GNU sets, so a missing prototype usually means that the
   program asked for a stricter mode. Many calls return -1 and set errno on failure. The numbers
   defined for sysconf, pathconf and confstr are part of the binary interface: compiled programs
   contain them, so existing values must stay as they are. */
__KEST_BEGIN_DECLS

/* ---- Versions ------------------------------------------------------- */

#define _POSIX_VERSION 200809L
#define _POSIX2_VERSION 200809L
#if __KEST_XOPEN
# define _XOPEN_VERSION 700
#endif

/* ---- Constants ------------------------------------------------------ */

#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#if __KEST_GNU
# define SEEK_DATA 3
# define SEEK_HOLE 4
#endif

#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4

/* ---- POSIX ---------------------------------------------------------- */

__KEST_NORETURN void _exit(int) __KEST_NOEXCEPT;

/* ---- Descriptors and files ------------------------------------------ */

ssize_t read(int, void *, size_t);
/* May write fewer bytes than asked, so callers loop over the rest. */
ssize_t write(int, const void *, size_t);
/* On Linux the descriptor is released even when the call fails with EINTR, so a retry could close
   one that another thread has just opened. */
int close(int);
/* Moves the offset of the open file description, which duplicated descriptors share. */
off_t lseek(int, off_t, int) __KEST_NOEXCEPT;
int dup(int) __KEST_NOEXCEPT;
/* Closes the target first if it is open; when both numbers are equal and valid, it does nothing
   and returns that number. */
int dup2(int, int) __KEST_NOEXCEPT;
/* Element 0 is the read end and element 1 the write end. A reader sees end of file once all write
   ends are closed, including copies inherited by children. */
int pipe(int[2]) __KEST_NOEXCEPT;
int isatty(int) __KEST_NOEXCEPT;
int unlink(const char *) __KEST_NOEXCEPT;
int rmdir(const char *) __KEST_NOEXCEPT;
/* Checks with the real user and group IDs, not the effective ones, and the answer can be out of
   date by the time the file is opened. */
int access(const char *, int) __KEST_NOEXCEPT;
pid_t getpid(void) __KEST_NOEXCEPT;
pid_t getppid(void) __KEST_NOEXCEPT;
int fsync(int);
/* Extending a file fills the new part with zeros; the offset does not move. */
int ftruncate(int, off_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN >= 500 || __KEST_POSIX >= 200809L
/* Reads at the given position and leaves the descriptor's offset alone, so threads can share one
   descriptor. */
ssize_t pread(int, void *, size_t, off_t);
ssize_t pwrite(int, const void *, size_t, off_t);
int truncate(const char *, off_t) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 199309L
/* Like fsync, but may skip metadata that is not needed to read the data back, such as the
   modification time. */
int fdatasync(int);
#endif
#if __KEST_POSIX >= 200809L
/* Relative paths start at the directory descriptor; with AT_REMOVEDIR in the flags it acts as
   rmdir. */
int unlinkat(int, const char *, int) __KEST_NOEXCEPT;
int faccessat(int, const char *, int, int) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
/* Unlike dup2, fails with EINVAL when both descriptors are equal. The flags can set O_CLOEXEC in
   the same step, so no fork can slip in between. */
int dup3(int, int, int) __KEST_NOEXCEPT;
int pipe2(int[2], int) __KEST_NOEXCEPT;
int eaccess(const char *, int) __KEST_NOEXCEPT;
int euidaccess(const char *, int) __KEST_NOEXCEPT;
#endif
#if __KEST_LARGEFILE64
/* off_t already has 64 bits here, so the 64 names are macros for the plain functions and add no
   symbols of their own. */
# define lseek64 lseek
# define pread64 pread
# define pwrite64 pwrite
# define ftruncate64 ftruncate
# define truncate64 truncate
#endif

/* ---- Processes and program execution ------------------------------- */

pid_t fork(void);
/* Returns just on failure. Both arrays must end with a null pointer, and descriptors without
   close-on-exec stay open in the new program. */
int execve(const char *, char *const[], char *const[]) __KEST_NOEXCEPT;
int execv(const char *, char *const[]) __KEST_NOEXCEPT;
/* Searches PATH when the name contains no slash. */
int execvp(const char *, char *const[]) __KEST_NOEXCEPT;
/* The argument list must end with (char *)0; a bare 0 would be passed as an int. */
int execl(const char *, const char *, ...) __KEST_NOEXCEPT;
/* The environment array follows the null pointer that ends the arguments. */
int execle(const char *, const char *, ...) __KEST_NOEXCEPT;
int execlp(const char *, const char *, ...) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 200809L
int fexecve(int, char *const[], char *const[]) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
/* The child borrows the parent's memory while the parent is suspended, so it may do little more
   than call _exit or an exec function. */
pid_t vfork(void) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
/* Forks without running the pthread_atfork handlers. */
pid_t _Fork(void) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
int execvpe(const char *, char *const[], char *const[]) __KEST_NOEXCEPT;
#endif

/* ---- System-call wrappers and configuration ------------------------- */

/* Options and their versions: what sysconf reports as always present. */
#define _POSIX_ADVISORY_INFO 200809L
/* A value of 200809L names the POSIX edition that the option follows; plain 1 marks options given
   without an edition. */
#define _POSIX_ASYNCHRONOUS_IO 200809L
#define _POSIX_BARRIERS 200809L
#define _POSIX_CHOWN_RESTRICTED 1
#define _POSIX_CLOCK_SELECTION 200809L
#define _POSIX_CPUTIME 200809L
#define _POSIX_FSYNC 200809L
#define _POSIX_IPV6 200809L
#define _POSIX_JOB_CONTROL 1
#define _POSIX_MAPPED_FILES 200809L
#define _POSIX_MEMLOCK 200809L
#define _POSIX_MEMLOCK_RANGE 200809L
#define _POSIX_MEMORY_PROTECTION 200809L
#define _POSIX_MESSAGE_PASSING 200809L
#define _POSIX_MONOTONIC_CLOCK 200809L
#define _POSIX_NO_TRUNC 1
#define _POSIX_RAW_SOCKETS 200809L
#define _POSIX_READER_WRITER_LOCKS 200809L
#define _POSIX_REALTIME_SIGNALS 200809L
#define _POSIX_REGEXP 1
#define _POSIX_SAVED_IDS 1
#define _POSIX_SEMAPHORES 200809L
#define _POSIX_SHARED_MEMORY_OBJECTS 200809L
#define _POSIX_SHELL 1
#define _POSIX_SPAWN 200809L
#define _POSIX_SPIN_LOCKS 200809L
#define _POSIX_THREAD_ATTR_STACKADDR 200809L
#define _POSIX_THREAD_ATTR_STACKSIZE 200809L
#define _POSIX_THREAD_CPUTIME 200809L
#define _POSIX_THREAD_PRIORITY_SCHEDULING 200809L
#define _POSIX_THREAD_PROCESS_SHARED 200809L
#define _POSIX_THREAD_SAFE_FUNCTIONS 200809L
#define _POSIX_THREADS 200809L
#define _POSIX_TIMEOUTS 200809L
#define _POSIX_TIMERS 200809L
/* Storing this value in a c_cc slot of struct termios switches that special character off. */
#define _POSIX_VDISABLE 0
#define _POSIX2_C_BIND 200809L
/* States the data model: int has 32 bits, while long, pointers and off_t have 64. */
#define _POSIX_V6_LP64_OFF64 1
#define _POSIX_V7_LP64_OFF64 1
#define _XBS5_LP64_OFF64 1

/* sysconf names */
#define _SC_ARG_MAX 0
/* Selectors for sysconf, numbered without gaps from 0 to 199. They are not the limits themselves. */
#define _SC_CHILD_MAX 1
/* Asks for the clock ticks per second in which times counts. */
#define _SC_CLK_TCK 2
#define _SC_NGROUPS_MAX 3
#define _SC_OPEN_MAX 4
#define _SC_STREAM_MAX 5
#define _SC_TZNAME_MAX 6
#define _SC_JOB_CONTROL 7
#define _SC_SAVED_IDS 8
#define _SC_REALTIME_SIGNALS 9
#define _SC_PRIORITY_SCHEDULING 10
#define _SC_TIMERS 11
#define _SC_ASYNCHRONOUS_IO 12
#define _SC_PRIORITIZED_IO 13
#define _SC_SYNCHRONIZED_IO 14
#define _SC_FSYNC 15
#define _SC_MAPPED_FILES 16
#define _SC_MEMLOCK 17
#define _SC_MEMLOCK_RANGE 18
#define _SC_MEMORY_PROTECTION 19
#define _SC_MESSAGE_PASSING 20
#define _SC_SEMAPHORES 21
#define _SC_SHARED_MEMORY_OBJECTS 22
#define _SC_AIO_LISTIO_MAX 23
#define _SC_AIO_MAX 24
#define _SC_AIO_PRIO_DELTA_MAX 25
#define _SC_DELAYTIMER_MAX 26
#define _SC_MQ_OPEN_MAX 27
#define _SC_MQ_PRIO_MAX 28
#define _SC_VERSION 29
#define _SC_PAGESIZE 30
#define _SC_RTSIG_MAX 31
#define _SC_SEM_NSEMS_MAX 32
#define _SC_SEM_VALUE_MAX 33
#define _SC_SIGQUEUE_MAX 34
#define _SC_TIMER_MAX 35
#define _SC_BC_BASE_MAX 36
#define _SC_BC_DIM_MAX 37
#define _SC_BC_SCALE_MAX 38
#define _SC_BC_STRING_MAX 39
#define _SC_COLL_WEIGHTS_MAX 40
#define _SC_EQUIV_CLASS_MAX 41
#define _SC_EXPR_NEST_MAX 42
#define _SC_LINE_MAX 43
#define _SC_RE_DUP_MAX 44
#define _SC_CHARCLASS_NAME_MAX 45
#define _SC_2_VERSION 46
#define _SC_2_C_BIND 47
#define _SC_2_C_DEV 48
#define _SC_2_FORT_DEV 49
#define _SC_2_FORT_RUN 50
#define _SC_2_SW_DEV 51
#define _SC_2_LOCALEDEF 52
#define _SC_PII 53
#define _SC_PII_XTI 54
#define _SC_PII_SOCKET 55
#define _SC_PII_INTERNET 56
#define _SC_PII_OSI 57
#define _SC_POLL 58
#define _SC_SELECT 59
#define _SC_UIO_MAXIOV 60
#define _SC_PII_INTERNET_STREAM 61
#define _SC_PII_INTERNET_DGRAM 62
#define _SC_PII_OSI_COTS 63
#define _SC_PII_OSI_CLTS 64
#define _SC_PII_OSI_M 65
#define _SC_T_IOV_MAX 66
#define _SC_THREADS 67
#define _SC_THREAD_SAFE_FUNCTIONS 68
#define _SC_GETGR_R_SIZE_MAX 69
#define _SC_GETPW_R_SIZE_MAX 70
#define _SC_LOGIN_NAME_MAX 71
#define _SC_TTY_NAME_MAX 72
#define _SC_THREAD_DESTRUCTOR_ITERATIONS 73
#define _SC_THREAD_KEYS_MAX 74
#define _SC_THREAD_STACK_MIN 75
#define _SC_THREAD_THREADS_MAX 76
#define _SC_THREAD_ATTR_STACKADDR 77
#define _SC_THREAD_ATTR_STACKSIZE 78
#define _SC_THREAD_PRIORITY_SCHEDULING 79
#define _SC_THREAD_PRIO_INHERIT 80
#define _SC_THREAD_PRIO_PROTECT 81
#define _SC_THREAD_PROCESS_SHARED 82
#define _SC_NPROCESSORS_CONF 83
/* Counts the processors now online, which can be fewer than _SC_NPROCESSORS_CONF reports. */
#define _SC_NPROCESSORS_ONLN 84
/* Counted in pages: multiply by the page size, so 262144 pages of 4096 bytes are 1 GiB. */
#define _SC_PHYS_PAGES 85
#define _SC_AVPHYS_PAGES 86
#define _SC_ATEXIT_MAX 87
#define _SC_PASS_MAX 88
#define _SC_XOPEN_VERSION 89
#define _SC_XOPEN_XCU_VERSION 90
#define _SC_XOPEN_UNIX 91
#define _SC_XOPEN_CRYPT 92
#define _SC_XOPEN_ENH_I18N 93
#define _SC_XOPEN_SHM 94
#define _SC_2_CHAR_TERM 95
#define _SC_2_C_VERSION 96
#define _SC_2_UPE 97
#define _SC_XOPEN_XPG2 98
#define _SC_XOPEN_XPG3 99
#define _SC_XOPEN_XPG4 100
#define _SC_CHAR_BIT 101
#define _SC_CHAR_MAX 102
#define _SC_CHAR_MIN 103
#define _SC_INT_MAX 104
#define _SC_INT_MIN 105
#define _SC_LONG_BIT 106
#define _SC_WORD_BIT 107
#define _SC_MB_LEN_MAX 108
#define _SC_NZERO 109
#define _SC_SSIZE_MAX 110
#define _SC_SCHAR_MAX 111
#define _SC_SCHAR_MIN 112
#define _SC_SHRT_MAX 113
#define _SC_SHRT_MIN 114
#define _SC_UCHAR_MAX 115
#define _SC_UINT_MAX 116
#define _SC_ULONG_MAX 117
#define _SC_USHRT_MAX 118
#define _SC_NL_ARGMAX 119
#define _SC_NL_LANGMAX 120
#define _SC_NL_MSGMAX 121
#define _SC_NL_NMAX 122
#define _SC_NL_SETMAX 123
#define _SC_NL_TEXTMAX 124
#define _SC_XBS5_ILP32_OFF32 125
#define _SC_XBS5_ILP32_OFFBIG 126
#define _SC_XBS5_LP64_OFF64 127
#define _SC_XBS5_LPBIG_OFFBIG 128
#define _SC_XOPEN_LEGACY 129
#define _SC_XOPEN_REALTIME 130
#define _SC_XOPEN_REALTIME_THREADS 131
#define _SC_ADVISORY_INFO 132
#define _SC_BARRIERS 133
#define _SC_BASE 134
#define _SC_C_LANG_SUPPORT 135
#define _SC_C_LANG_SUPPORT_R 136
#define _SC_CLOCK_SELECTION 137
#define _SC_CPUTIME 138
#define _SC_THREAD_CPUTIME 139
#define _SC_DEVICE_IO 140
#define _SC_DEVICE_SPECIFIC 141
#define _SC_DEVICE_SPECIFIC_R 142
#define _SC_FD_MGMT 143
#define _SC_FIFO 144
#define _SC_PIPE 145
#define _SC_FILE_ATTRIBUTES 146
#define _SC_FILE_LOCKING 147
#define _SC_FILE_SYSTEM 148
#define _SC_MONOTONIC_CLOCK 149
#define _SC_MULTI_PROCESS 150
#define _SC_SINGLE_PROCESS 151
#define _SC_NETWORKING 152
#define _SC_READER_WRITER_LOCKS 153
#define _SC_SPIN_LOCKS 154
#define _SC_REGEXP 155
#define _SC_REGEX_VERSION 156
#define _SC_SHELL 157
#define _SC_SIGNALS 158
#define _SC_SPAWN 159
#define _SC_SPORADIC_SERVER 160
#define _SC_THREAD_SPORADIC_SERVER 161
#define _SC_SYSTEM_DATABASE 162
#define _SC_SYSTEM_DATABASE_R 163
#define _SC_TIMEOUTS 164
#define _SC_TYPED_MEMORY_OBJECTS 165
#define _SC_USER_GROUPS 166
#define _SC_USER_GROUPS_R 167
#define _SC_2_PBS 168
#define _SC_2_PBS_ACCOUNTING 169
#define _SC_2_PBS_LOCATE 170
#define _SC_2_PBS_MESSAGE 171
#define _SC_2_PBS_TRACK 172
#define _SC_SYMLOOP_MAX 173
#define _SC_STREAMS 174
#define _SC_2_PBS_CHECKPOINT 175
#define _SC_V6_ILP32_OFF32 176
#define _SC_V6_ILP32_OFFBIG 177
#define _SC_V6_LP64_OFF64 178
#define _SC_V6_LPBIG_OFFBIG 179
#define _SC_HOST_NAME_MAX 180
#define _SC_TRACE 181
#define _SC_TRACE_EVENT_FILTER 182
#define _SC_TRACE_INHERIT 183
#define _SC_TRACE_LOG 184
#define _SC_LEVEL1_ICACHE_SIZE 185
#define _SC_LEVEL1_ICACHE_ASSOC 186
#define _SC_LEVEL1_ICACHE_LINESIZE 187
#define _SC_LEVEL1_DCACHE_SIZE 188
#define _SC_LEVEL1_DCACHE_ASSOC 189
#define _SC_LEVEL1_DCACHE_LINESIZE 190
#define _SC_LEVEL2_CACHE_SIZE 191
#define _SC_LEVEL2_CACHE_ASSOC 192
#define _SC_LEVEL2_CACHE_LINESIZE 193
#define _SC_LEVEL3_CACHE_SIZE 194
#define _SC_LEVEL3_CACHE_ASSOC 195
#define _SC_LEVEL3_CACHE_LINESIZE 196
#define _SC_LEVEL4_CACHE_SIZE 197
#define _SC_LEVEL4_CACHE_ASSOC 198
#define _SC_LEVEL4_CACHE_LINESIZE 199
/* The numbering jumps from 199 to 235 here, so a table indexed by these names has a hole. */
#define _SC_IPV6 235
#define _SC_RAW_SOCKETS 236
#define _SC_V7_ILP32_OFF32 237
#define _SC_V7_ILP32_OFFBIG 238
#define _SC_V7_LP64_OFF64 239
#define _SC_V7_LPBIG_OFFBIG 240
#define _SC_SS_REPL_MAX 241
#define _SC_TRACE_EVENT_NAME_MAX 242
#define _SC_TRACE_NAME_MAX 243
#define _SC_TRACE_SYS_MAX 244
#define _SC_TRACE_USER_EVENT_MAX 245
#define _SC_XOPEN_STREAMS 246
#define _SC_THREAD_ROBUST_PRIO_INHERIT 247
#define _SC_THREAD_ROBUST_PRIO_PROTECT 248
#define _SC_MINSIGSTKSZ 249
#define _SC_SIGSTKSZ 250
/* A second spelling of the same selector; a switch that lists both names would not compile. */
#define _SC_PAGE_SIZE _SC_PAGESIZE
#define _SC_IOV_MAX _SC_UIO_MAXIOV

/* pathconf and fpathconf names */
#define _PC_LINK_MAX 0
/* A separate number space for pathconf and fpathconf: 1 means _PC_MAX_CANON there but
   _SC_CHILD_MAX to sysconf. */
#define _PC_MAX_CANON 1
#define _PC_MAX_INPUT 2
#define _PC_NAME_MAX 3
#define _PC_PATH_MAX 4
#define _PC_PIPE_BUF 5
#define _PC_CHOWN_RESTRICTED 6
#define _PC_NO_TRUNC 7
#define _PC_VDISABLE 8
#define _PC_SYNC_IO 9
#define _PC_ASYNC_IO 10
#define _PC_PRIO_IO 11
#define _PC_SOCK_MAXBUF 12
#define _PC_FILESIZEBITS 13
#define _PC_REC_INCR_XFER_SIZE 14
#define _PC_REC_MAX_XFER_SIZE 15
#define _PC_REC_MIN_XFER_SIZE 16
#define _PC_REC_XFER_ALIGN 17
#define _PC_ALLOC_SIZE_MIN 18
#define _PC_SYMLINK_MAX 19
#define _PC_2_SYMLINKS 20

/* confstr names */
#define _CS_PATH 0
#define _CS_V6_WIDTH_RESTRICTED_ENVS 1
/* Shares the value of the name above it, as do the V5 and V7 pairs below. */
#define _CS_POSIX_V6_WIDTH_RESTRICTED_ENVS 1
#define _CS_GNU_LIBC_VERSION 2
#define _CS_GNU_LIBPTHREAD_VERSION 3
#define _CS_V5_WIDTH_RESTRICTED_ENVS 4
#define _CS_POSIX_V5_WIDTH_RESTRICTED_ENVS 4
#define _CS_V7_WIDTH_RESTRICTED_ENVS 5
#define _CS_POSIX_V7_WIDTH_RESTRICTED_ENVS 5
/* Starts a regular block: each programming environment takes four numbers, for CFLAGS, LDFLAGS,
   LIBS and LINTFLAGS. The V7 names begin at 1132, so the LDFLAGS of the third environment,
   LP64_OFF64, is 1132 + 2 * 4 + 1 = 1141. */
#define _CS_POSIX_V6_ILP32_OFF32_CFLAGS 1116
#define _CS_POSIX_V6_ILP32_OFF32_LDFLAGS 1117
#define _CS_POSIX_V6_ILP32_OFF32_LIBS 1118
#define _CS_POSIX_V6_ILP32_OFF32_LINTFLAGS 1119
#define _CS_POSIX_V6_ILP32_OFFBIG_CFLAGS 1120
#define _CS_POSIX_V6_ILP32_OFFBIG_LDFLAGS 1121
#define _CS_POSIX_V6_ILP32_OFFBIG_LIBS 1122
#define _CS_POSIX_V6_ILP32_OFFBIG_LINTFLAGS 1123
#define _CS_POSIX_V6_LP64_OFF64_CFLAGS 1124
#define _CS_POSIX_V6_LP64_OFF64_LDFLAGS 1125
#define _CS_POSIX_V6_LP64_OFF64_LIBS 1126
#define _CS_POSIX_V6_LP64_OFF64_LINTFLAGS 1127
#define _CS_POSIX_V6_LPBIG_OFFBIG_CFLAGS 1128
#define _CS_POSIX_V6_LPBIG_OFFBIG_LDFLAGS 1129
#define _CS_POSIX_V6_LPBIG_OFFBIG_LIBS 1130
#define _CS_POSIX_V6_LPBIG_OFFBIG_LINTFLAGS 1131
#define _CS_POSIX_V7_ILP32_OFF32_CFLAGS 1132
#define _CS_POSIX_V7_ILP32_OFF32_LDFLAGS 1133
#define _CS_POSIX_V7_ILP32_OFF32_LIBS 1134
#define _CS_POSIX_V7_ILP32_OFF32_LINTFLAGS 1135
#define _CS_POSIX_V7_ILP32_OFFBIG_CFLAGS 1136
#define _CS_POSIX_V7_ILP32_OFFBIG_LDFLAGS 1137
#define _CS_POSIX_V7_ILP32_OFFBIG_LIBS 1138
#define _CS_POSIX_V7_ILP32_OFFBIG_LINTFLAGS 1139
#define _CS_POSIX_V7_LP64_OFF64_CFLAGS 1140
#define _CS_POSIX_V7_LP64_OFF64_LDFLAGS 1141
#define _CS_POSIX_V7_LP64_OFF64_LIBS 1142
#define _CS_POSIX_V7_LP64_OFF64_LINTFLAGS 1143
#define _CS_POSIX_V7_LPBIG_OFFBIG_CFLAGS 1144
#define _CS_POSIX_V7_LPBIG_OFFBIG_LDFLAGS 1145
#define _CS_POSIX_V7_LPBIG_OFFBIG_LIBS 1146
#define _CS_POSIX_V7_LPBIG_OFFBIG_LINTFLAGS 1147
#define _CS_V6_ENV 1148
#define _CS_V7_ENV 1149

/* Returns -1 both for an error and for a limit that does not exist; set errno to 0 beforehand to
   tell them apart. */
long sysconf(int) __KEST_NOEXCEPT;
long fpathconf(int, int) __KEST_NOEXCEPT;
/* The answer can differ between file systems, which is why a path is needed. */
long pathconf(const char *, int) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 199209L
/* Returns the size needed, including the NUL, so a result larger than the buffer means that the
   text was cut. */
__kest_size_t confstr(int, char *, __kest_size_t) __KEST_NOEXCEPT;
#endif

/* Files */
int chown(const char *, uid_t, gid_t) __KEST_NOEXCEPT;
/* An ID of -1 leaves that owner or group unchanged. */
int fchown(int, uid_t, gid_t) __KEST_NOEXCEPT;
int link(const char *, const char *) __KEST_NOEXCEPT;
int chdir(const char *) __KEST_NOEXCEPT;
/* Fails with ERANGE when the buffer is too small for the path and its NUL. */
char *getcwd(char *, size_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN >= 450 || __KEST_POSIX >= 200112L
/* Changes a symbolic link itself, where chown follows it. */
int lchown(const char *, uid_t, gid_t) __KEST_NOEXCEPT;
int fchdir(int) __KEST_NOEXCEPT;
/* The first argument is the text stored in the link and need not name an existing file. */
int symlink(const char *, const char *) __KEST_NOEXCEPT;
/* Adds no NUL and cuts long targets silently; a result equal to the buffer size may mean that text
   is missing. */
ssize_t readlink(const char *__KEST_RESTRICT, char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200809L
int fchownat(int, const char *, uid_t, gid_t, int) __KEST_NOEXCEPT;
/* Each path has its own directory descriptor, and the last int holds flags such as
   AT_SYMLINK_FOLLOW. */
int linkat(int, const char *, int, const char *, int) __KEST_NOEXCEPT;
int symlinkat(const char *, int, const char *) __KEST_NOEXCEPT;
ssize_t readlinkat(int, const char *__KEST_RESTRICT, char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
void sync(void) __KEST_NOEXCEPT;
/* A return of -1 can be a valid priority, so clear errno first and check it afterwards. */
int nice(int) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 600)
/* Leaves the working directory where it was; a chdir into the new root has to accompany it. */
int chroot(const char *) __KEST_NOEXCEPT;
/* Marked constant, so the compiler may merge repeated calls. */
int getpagesize(void) __KEST_NOEXCEPT __KEST_CONST;
int getdtablesize(void) __KEST_NOEXCEPT;
int brk(void *) __KEST_NOEXCEPT;
/* Returns the previous end of the data segment, so sbrk(0) reads it without a change. Moving it by
   hand can disturb an allocator that uses the same area. */
void *sbrk(__kest_intptr_t) __KEST_NOEXCEPT;
#endif

/* Identities and sessions */
uid_t getuid(void) __KEST_NOEXCEPT;
uid_t geteuid(void) __KEST_NOEXCEPT;
gid_t getgid(void) __KEST_NOEXCEPT;
gid_t getegid(void) __KEST_NOEXCEPT;
/* A count of 0 returns the number of groups without touching the array. */
int getgroups(int, gid_t[]) __KEST_NOEXCEPT;
pid_t getpgrp(void) __KEST_NOEXCEPT;
/* A 0 for the first argument means the caller, and a 0 for the second means a group numbered after
   that process. */
int setpgid(pid_t, pid_t) __KEST_NOEXCEPT;
/* Fails when the caller already leads a process group, so daemons fork first. */
pid_t setsid(void) __KEST_NOEXCEPT;
pid_t tcgetpgrp(int) __KEST_NOEXCEPT;
/* A background process that calls this is sent SIGTTOU unless it blocks or ignores that signal. */
int tcsetpgrp(int, pid_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN || __KEST_POSIX >= 200809L
pid_t getpgid(pid_t) __KEST_NOEXCEPT;
pid_t getsid(pid_t) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
int setpgrp(void) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
/* Stores the real, effective and saved IDs, in that order. */
int getresuid(uid_t *, uid_t *, uid_t *) __KEST_NOEXCEPT;
int getresgid(gid_t *, gid_t *, gid_t *) __KEST_NOEXCEPT;
#endif
/* Changing identities (every thread of the process changes) */
int setuid(uid_t) __KEST_NOEXCEPT;
/* Drop the group before the user: after setuid gives up privilege, this call would no longer be
   permitted. */
int setgid(gid_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN >= 600 || __KEST_POSIX >= 200112L
/* Changes the effective ID and keeps the saved one, so the process can switch back later. */
int seteuid(uid_t) __KEST_NOEXCEPT;
int setegid(gid_t) __KEST_NOEXCEPT;
#endif
#if __KEST_XOPEN || __KEST_DEFAULT
int setreuid(uid_t, uid_t) __KEST_NOEXCEPT;
int setregid(gid_t, gid_t) __KEST_NOEXCEPT;
#endif
#if __KEST_GNU
/* Sets the real, effective and saved IDs in one call; -1 keeps a value. */
int setresuid(uid_t, uid_t, uid_t) __KEST_NOEXCEPT;
int setresgid(gid_t, gid_t, gid_t) __KEST_NOEXCEPT;
#endif

/* System administration */
#if __KEST_DEFAULT
int gethostname(char *, size_t) __KEST_NOEXCEPT;
/* Takes an explicit length, so the name needs no NUL. */
int sethostname(const char *, size_t) __KEST_NOEXCEPT;
int setdomainname(const char *, size_t) __KEST_NOEXCEPT;
int vhangup(void) __KEST_NOEXCEPT;
int acct(const char *) __KEST_NOEXCEPT;
#elif __KEST_POSIX >= 200112L
/* Strict POSIX modes get this one call; the administrative ones above stay hidden. */
int gethostname(char *, size_t) __KEST_NOEXCEPT;
#endif

/* Linux */
#if __KEST_GNU
int syncfs(int) __KEST_NOEXCEPT;
int euidaccess(const char *, int) __KEST_NOEXCEPT;
/* An offset pointer that is null uses and moves the descriptor's own offset; otherwise the
   pointed-to value is updated. It may copy less than asked, so callers loop. */
ssize_t copy_file_range(int, off_t *, int, off_t *, size_t, unsigned int);
#endif

/* ---- Sleeping and alarms ------------------------------------------- */

unsigned sleep(unsigned);
/* Replaces an earlier alarm and returns the seconds it had left; 0 cancels without setting a new
   one. */
unsigned alarm(unsigned) __KEST_NOEXCEPT;
/* Returns just after a signal handler has run, always with -1 and EINTR. */
int pause(void);
#if __KEST_DEFAULT || (__KEST_XOPEN && __KEST_XOPEN < 700)
/* The argument is in microseconds; POSIX lets values of 1000000 or more fail. */
int usleep(useconds_t);
useconds_t ualarm(useconds_t, useconds_t) __KEST_NOEXCEPT;
#endif

/* ---- BSD and System V ----------------------------------------------- */

#if __KEST_DEFAULT
long syscall(long, ...) __KEST_NOEXCEPT;
#endif

/* ---- Byte swapping (XSI) -------------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
void swab(const void *__KEST_RESTRICT, void *__KEST_RESTRICT, ssize_t) __KEST_NOEXCEPT;
#endif

/* ---- Password hashing (XSI) ----------------------------------------- */

#if __KEST_XOPEN || __KEST_DEFAULT
char *crypt(const char *, const char *);
/* Works in place on an array of 64 bytes that each hold one bit, with the int choosing between
   encoding and decoding. */
void encrypt(char *, int);
#endif

/* ---- GNU ------------------------------------------------------------ */

#if __KEST_GNU
extern char **environ;
#endif

/* ---- GNU: threads --------------------------------------------------- */

#if __KEST_GNU
__kest_pid_t gettid(void) __KEST_NOEXCEPT;
#endif

/* Closes the declaration block opened above the version macros; new prototypes belong before this
   line to keep the same linkage. */
__KEST_END_DECLS

#endif /* _UNISTD_H */
