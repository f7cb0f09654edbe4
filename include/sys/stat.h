/* <sys/stat.h>: file status. */
#ifndef _SYS_STAT_H
#define _SYS_STAT_H

#include <features.h>

#define __KEST_NEED_dev_t
#define __KEST_NEED_ino_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_nlink_t
#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#define __KEST_NEED_off_t
#define __KEST_NEED_blksize_t
#define __KEST_NEED_blkcnt_t
#define __KEST_NEED_time_t
#define __KEST_NEED_struct_timespec
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

#include <bits/mode.h>

#define S_ISDIR(m) (((m) & S_IFMT) == S_IFDIR)
#define S_ISCHR(m) (((m) & S_IFMT) == S_IFCHR)
#define S_ISBLK(m) (((m) & S_IFMT) == S_IFBLK)
#define S_ISREG(m) (((m) & S_IFMT) == S_IFREG)
#define S_ISFIFO(m) (((m) & S_IFMT) == S_IFIFO)
#define S_ISLNK(m) (((m) & S_IFMT) == S_IFLNK)
#define S_ISSOCK(m) (((m) & S_IFMT) == S_IFSOCK)

#if __KEST_DEFAULT
# define S_IREAD S_IRUSR
# define S_IWRITE S_IWUSR
# define S_IEXEC S_IXUSR
# define ACCESSPERMS 0777
# define ALLPERMS 07777
# define DEFFILEMODE 0666
#endif

#if __KEST_POSIX >= 200809L
# define UTIME_NOW 0x3fffffff
# define UTIME_OMIT 0x3ffffffe
#endif

/* The AArch64 layout (128 bytes). */
struct stat {
    dev_t st_dev;
    ino_t st_ino;
    mode_t st_mode;
    nlink_t st_nlink;
    uid_t st_uid;
    gid_t st_gid;
    dev_t st_rdev;
    unsigned long __st_pad1;
    off_t st_size;
    blksize_t st_blksize;
    int __st_pad2;
    blkcnt_t st_blocks;
    struct timespec st_atim;
    struct timespec st_mtim;
    struct timespec st_ctim;
    unsigned int __st_unused[2];
};
#define st_atime st_atim.tv_sec
#define st_mtime st_mtim.tv_sec
#define st_ctime st_ctim.tv_sec

int stat(const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT) __KEST_NOEXCEPT;
int fstat(int, struct stat *) __KEST_NOEXCEPT;
int lstat(const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT) __KEST_NOEXCEPT;
int fstatat(int, const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT, int) __KEST_NOEXCEPT;
int mkdir(const char *, mode_t) __KEST_NOEXCEPT;
int mkdirat(int, const char *, mode_t) __KEST_NOEXCEPT;

/* The 64-bit names are the plain ones: the record is already 64-bit. */
#if __KEST_LARGEFILE64
# define stat64 stat
# define fstat64 fstat
# define lstat64 lstat
# define fstatat64 fstatat
#endif

__KEST_END_DECLS

#endif /* _SYS_STAT_H */
