/* <sys/statfs.h>: the kernel's file-system statistics. */
#ifndef _SYS_STATFS_H
#define _SYS_STATFS_H

#include <features.h>

#define __KEST_NEED_fsblkcnt_t
#define __KEST_NEED_fsfilcnt_t
#define __KEST_NEED_fsid_t
#include <bits/kest_types.h>

/* statfs looks a file system up by path and fstatfs by open descriptor; both fill the same kernel
   record. */
__KEST_BEGIN_DECLS

/* The kernel's record on this architecture: 120 bytes. */
struct statfs {
    long f_type;
    long f_bsize;
    fsblkcnt_t f_blocks;
    fsblkcnt_t f_bfree;
    /* Blocks open to unprivileged users; f_bfree also counts the reserved ones. */
    fsblkcnt_t f_bavail;
    fsfilcnt_t f_files;
    fsfilcnt_t f_ffree;
    fsid_t f_fsid;
    long f_namelen;
    long f_frsize;
    long f_flags;
    /* Four longs after the first 88 bytes bring the record to 120. */
    long f_spare[4];
};
#if __KEST_LARGEFILE64
# define statfs64 statfs
# define fstatfs64 fstatfs
#endif

int statfs(const char *, struct statfs *) __KEST_NOEXCEPT;
int fstatfs(int, struct statfs *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_STATFS_H */
