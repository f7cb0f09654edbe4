/* <sys/statvfs.h>: file-system statistics. */
#ifndef _SYS_STATVFS_H
#define _SYS_STATVFS_H

#include <features.h>

#define __KEST_NEED_fsblkcnt_t
#define __KEST_NEED_fsfilcnt_t
#if __KEST_LARGEFILE64
# define __KEST_NEED_fsblkcnt64_t
# define __KEST_NEED_fsfilcnt64_t
#endif
#include <bits/kest_types.h>

/* statvfs and fstatvfs report the capacity, free space and mount flags of the file system holding
   a path or an open descriptor. The ST_ bits are tested against f_flag. The record is the portable
   counterpart of struct statfs. */
__KEST_BEGIN_DECLS

#define ST_RDONLY 1
#define ST_NOSUID 2
#if __KEST_GNU
# define ST_NODEV 4
# define ST_NOEXEC 8
# define ST_SYNCHRONOUS 16
# define ST_MANDLOCK 64
# define ST_WRITE 128
# define ST_APPEND 256
# define ST_IMMUTABLE 512
# define ST_NOATIME 1024
# define ST_NODIRATIME 2048
# define ST_RELATIME 4096
#endif

/* 112 bytes. */
struct statvfs {
    unsigned long f_bsize;
    unsigned long f_frsize;
    /* Counted in units of f_frsize, not f_bsize: 1000 blocks with an f_frsize of 4096 are 4096000
       bytes. */
    fsblkcnt_t f_blocks;
    fsblkcnt_t f_bfree;
    fsblkcnt_t f_bavail;
    fsfilcnt_t f_files;
    fsfilcnt_t f_ffree;
    fsfilcnt_t f_favail;
    unsigned long f_fsid;
    unsigned long f_flag;
    unsigned long f_namemax;
    /* Eleven 8-byte fields and these 24 bytes make 112. */
    int __f_spare[6];
};
#if __KEST_LARGEFILE64
# define statvfs64 statvfs
# define fstatvfs64 fstatvfs
#endif

int statvfs(const char *__KEST_RESTRICT, struct statvfs *__KEST_RESTRICT) __KEST_NOEXCEPT;
int fstatvfs(int, struct statvfs *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_STATVFS_H */
