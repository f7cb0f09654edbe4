/* <sys/mount.h>: mounting and unmounting file systems. */
#ifndef _SYS_MOUNT_H
#define _SYS_MOUNT_H

#include <features.h>

/* Declares mount and the calls that undo or rearrange mounts, with their flag bits. MS_ bits go
   into the unsigned long argument of mount, while MNT_ and UMOUNT_ bits go to umount2. The msync
   flags share the MS_ prefix with overlapping values, so MS_NOSUID and MS_INVALIDATE are both 2. */
__KEST_BEGIN_DECLS

#define MS_RDONLY 1
#define MS_NOSUID 2
#define MS_NODEV 4
#define MS_NOEXEC 8
#define MS_SYNCHRONOUS 16
#define MS_REMOUNT 32
#define MS_MANDLOCK 64
#define MS_DIRSYNC 128
#define MS_NOSYMFOLLOW 256
#define MS_NOATIME 1024
#define MS_NODIRATIME 2048
#define MS_BIND 4096
#define MS_MOVE 8192
#define MS_REC 16384
#define MS_SILENT 32768
#define MS_VERBOSE MS_SILENT
#define MS_POSIXACL (1 << 16)
#define MS_UNBINDABLE (1 << 17)
#define MS_PRIVATE (1 << 18)
#define MS_SLAVE (1 << 19)
#define MS_SHARED (1 << 20)
#define MS_RELATIME (1 << 21)
#define MS_KERNMOUNT (1 << 22)
#define MS_I_VERSION (1 << 23)
#define MS_STRICTATIME (1 << 24)
#define MS_LAZYTIME (1 << 25)
#define MS_ACTIVE (1 << 30)
#define MS_NOUSER (1U << 31)
#define MS_RMT_MASK (MS_RDONLY | MS_SYNCHRONOUS | MS_MANDLOCK | MS_I_VERSION | MS_LAZYTIME)
#define MS_MGC_VAL 0xc0ed0000
#define MS_MGC_MSK 0xffff0000

#define MNT_FORCE 1
#define MNT_DETACH 2
#define MNT_EXPIRE 4
#define UMOUNT_NOFOLLOW 8

int mount(const char *, const char *, const char *, unsigned long, const void *) __KEST_NOEXCEPT;
int umount(const char *) __KEST_NOEXCEPT;
/* MNT_EXPIRE cannot be combined with MNT_FORCE or MNT_DETACH; its first call only marks an idle
   mount and fails with EAGAIN. */
int umount2(const char *, int) __KEST_NOEXCEPT;
#if __KEST_GNU
int pivot_root(const char *, const char *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _SYS_MOUNT_H */
