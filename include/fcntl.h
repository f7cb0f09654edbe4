/* <fcntl.h>: file control: open flags, fcntl commands, the *at() flags. */
#ifndef _FCNTL_H
#define _FCNTL_H

#include <features.h>

#define __KEST_NEED_off_t
#define __KEST_NEED_pid_t
#define __KEST_NEED_mode_t
#if __KEST_LARGEFILE64
# define __KEST_NEED_off64_t
#endif
#include <bits/kest_types.h>

/* Supplies the constants, structures and prototypes for opening files and for controlling, locking
   and advising on the descriptors that result. A descriptor from open, openat or creat is what the
   other calls work on, and the command given to fcntl decides what its optional argument must be.
   The feature macros choose which names are visible, with the Linux-specific calls under
   __KEST_GNU. The explicit 64-bit names are macros for the plain ones, so both spellings reach the
   same function or type. */
__KEST_BEGIN_DECLS

/* ---- Open flags (AArch64 values) ------------------------------------ */

#define O_ACCMODE 03
#define O_RDONLY 00
#define O_WRONLY 01
#define O_RDWR 02
#define O_CREAT 0100
#define O_EXCL 0200
#define O_NOCTTY 0400
#define O_TRUNC 01000
#define O_APPEND 02000
#define O_NONBLOCK 04000
#define O_DSYNC 010000
#define O_ASYNC 020000
#define O_DIRECTORY 040000
#define O_NOFOLLOW 0100000
#define O_CLOEXEC 02000000
#define O_SYNC 04010000
#define O_RSYNC 04010000
#define O_NDELAY O_NONBLOCK
#if __KEST_GNU || __KEST_DEFAULT
# define O_DIRECT 0200000
# define O_LARGEFILE 0400000
# define O_NOATIME 01000000
# define O_PATH 010000000
# define O_TMPFILE 020040000
# define FASYNC O_ASYNC
#endif
#if __KEST_POSIX >= 200809L
# define O_SEARCH 010000000
# define O_EXEC 010000000
# define O_TTY_INIT 0
#endif

/* ---- fcntl commands ------------------------------------------------- */

#define F_DUPFD 0
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define F_GETLK 5
#define F_SETLK 6
#define F_SETLKW 7
#define F_SETOWN 8
#define F_GETOWN 9
#define F_SETSIG 10
#define F_GETSIG 11
#define F_SETOWN_EX 15
#define F_GETOWN_EX 16
#define F_GETOWNER_UIDS 17
#define F_OFD_GETLK 36
#define F_OFD_SETLK 37
#define F_OFD_SETLKW 38
#define F_DUPFD_CLOEXEC 1030
#if __KEST_GNU || __KEST_DEFAULT
# define F_SETLEASE 1024
# define F_GETLEASE 1025
# define F_NOTIFY 1026
# define F_CANCELLK 1029
# define F_SETPIPE_SZ 1031
# define F_GETPIPE_SZ 1032
# define F_ADD_SEALS 1033
# define F_GET_SEALS 1034
# define F_SEAL_SEAL 0x0001
# define F_SEAL_SHRINK 0x0002
# define F_SEAL_GROW 0x0004
# define F_SEAL_WRITE 0x0008
# define F_SEAL_FUTURE_WRITE 0x0010
# define F_OWNER_TID 0
# define F_OWNER_PID 1
# define F_OWNER_PGRP 2
#endif
#if __KEST_LARGEFILE64
# define F_GETLK64 F_GETLK
# define F_SETLK64 F_SETLK
# define F_SETLKW64 F_SETLKW
#endif

#define FD_CLOEXEC 1

#define F_RDLCK 0
#define F_WRLCK 1
#define F_UNLCK 2

/* ---- *at() flags ---------------------------------------------------- */

#define AT_FDCWD (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_REMOVEDIR 0x200
#define AT_SYMLINK_FOLLOW 0x400
#define AT_EACCESS 0x200
#if __KEST_GNU || __KEST_DEFAULT
# define AT_NO_AUTOMOUNT 0x800
# define AT_EMPTY_PATH 0x1000
#endif

/* ---- Advice --------------------------------------------------------- */

#define POSIX_FADV_NORMAL 0
#define POSIX_FADV_RANDOM 1
#define POSIX_FADV_SEQUENTIAL 2
#define POSIX_FADV_WILLNEED 3
#define POSIX_FADV_DONTNEED 4
#define POSIX_FADV_NOREUSE 5

/* Also in <stdio.h> and <unistd.h>. */
#ifndef SEEK_SET
# define SEEK_SET 0
# define SEEK_CUR 1
# define SEEK_END 2
#endif

#include <bits/mode.h>

struct flock {
    /* One of F_RDLCK, F_WRLCK or F_UNLCK. F_GETLK overwrites it with F_UNLCK when nothing
       conflicts with the lock described. */
    short l_type;
    short l_whence;
    /* Counted from the place l_whence names, so it may be negative with SEEK_CUR or SEEK_END. */
    off_t l_start;
    /* 0 means up to the end of the file, however far it grows. A negative length covers the bytes
       before the start: start 100 and length -10 lock bytes 90 to 99. */
    off_t l_len;
    /* Filled in by F_GETLK with the holder of a conflicting lock; the F_OFD commands require it to
       be 0 on entry. */
    pid_t l_pid;
};
#if __KEST_LARGEFILE64
/* Replaces the tag itself, so struct flock64 and struct flock are one type and their pointers mix
   without a cast. */
# define flock64 flock
#endif

#if __KEST_GNU
struct f_owner_ex {
    int type;
    /* A thread, process or process group ID, according to type. */
    pid_t pid;
};
#endif

/* ---- Functions ------------------------------------------------------ */

int open(const char *, int, ...);
/* A relative path starts at the directory descriptor, or at the current directory for AT_FDCWD; an
   absolute path ignores it. The mode argument is needed when the flags hold O_CREAT or O_TMPFILE. */
int openat(int, const char *, int, ...);
int creat(const char *, mode_t);
int fcntl(int, int, ...);
#if __KEST_POSIX >= 200112L
/* This and posix_fallocate return the error number itself, so callers must not test for -1 or read
   errno. */
int posix_fadvise(int, off_t, off_t, int) __KEST_NOEXCEPT;
int posix_fallocate(int, off_t, off_t);
#endif
#if __KEST_GNU
# define __KEST_NEED_size_t
# define __KEST_NEED_ssize_t
# define __KEST_NEED_struct_iovec
# include <bits/kest_types.h>

# define FALLOC_FL_KEEP_SIZE 0x01
/* Linux accepts this only together with FALLOC_FL_KEEP_SIZE, giving 0x03. */
# define FALLOC_FL_PUNCH_HOLE 0x02
# define FALLOC_FL_NO_HIDE_STALE 0x04
# define FALLOC_FL_COLLAPSE_RANGE 0x08
# define FALLOC_FL_ZERO_RANGE 0x10
# define FALLOC_FL_INSERT_RANGE 0x20
# define FALLOC_FL_UNSHARE_RANGE 0x40

# define SPLICE_F_MOVE 1
# define SPLICE_F_NONBLOCK 2
# define SPLICE_F_MORE 4
# define SPLICE_F_GIFT 8

# define SYNC_FILE_RANGE_WAIT_BEFORE 1
# define SYNC_FILE_RANGE_WRITE 2
# define SYNC_FILE_RANGE_WAIT_AFTER 4

# define MAX_HANDLE_SZ 128

/* An opaque file handle: handle_bytes of f_handle follow the header. */
struct file_handle {
    /* On entry to name_to_handle_at, the room available in f_handle; on return, the size the
       handle needs. Too little room fails with EOVERFLOW. */
    unsigned int handle_bytes;
    int handle_type;
#if __KEST_STDC_VERSION >= 199901L
    /* Adds nothing to sizeof, so the caller must allocate the handle's bytes as well: 8 +
       MAX_HANDLE_SZ is 136. */
    unsigned char f_handle[];
#else
    /* C89 and C++ have no flexible array member, so the GNU zero-length array gives the same
       layout. */
    __KEST_EXTENSION unsigned char f_handle[0];
#endif
};

int fallocate(int, int, off_t, off_t) __KEST_NOEXCEPT;
ssize_t readahead(int, off_t, size_t) __KEST_NOEXCEPT;
int sync_file_range(int, off_t, off_t, unsigned int) __KEST_NOEXCEPT;
/* At least one descriptor must be a pipe, and the offset pointer that goes with a pipe must be
   null. */
ssize_t splice(int, off_t *, int, off_t *, size_t, unsigned int) __KEST_NOEXCEPT;
/* Both descriptors must be pipes; the data stays readable in the first. */
ssize_t tee(int, int, size_t, unsigned int) __KEST_NOEXCEPT;
ssize_t vmsplice(int, const struct iovec *, size_t, unsigned int) __KEST_NOEXCEPT;
int name_to_handle_at(int, const char *, struct file_handle *, int *, int) __KEST_NOEXCEPT;
int open_by_handle_at(int, struct file_handle *, int);
# define fallocate64 fallocate
#endif

/* The 64-bit names are the plain functions: off_t is always 64 bits. */
#if __KEST_LARGEFILE64
# define open64 open
/* An object-like macro, so taking the address of openat64 also works and yields openat. */
# define openat64 openat
# define creat64 creat
# define fcntl64 fcntl
# define posix_fadvise64 posix_fadvise
# define posix_fallocate64 posix_fallocate
#endif

__KEST_END_DECLS

#endif /* _FCNTL_H */
