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

/* Declares the calls that read and change file metadata. The stat family fills a struct stat laid
   out as the kernel writes it, and the S_IS macros then test the type bits of its st_mode. The
   variants ending in at resolve relative paths against a directory descriptor. statx is a separate
   interface with its own record, in which the caller asks for fields by mask and learns from the
   result which ones it got. */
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
    /* Holds the file type and the permission bits together, so mask with S_IFMT before comparing
       types: 0100644 is a regular file with permissions 0644. */
    mode_t st_mode;
    nlink_t st_nlink;
    uid_t st_uid;
    gid_t st_gid;
    dev_t st_rdev;
    /* Keeps st_size at offset 48, where the kernel stores it; like the other padding, it cannot be
       removed or reused. */
    unsigned long __st_pad1;
    off_t st_size;
    blksize_t st_blksize;
    int __st_pad2;
    /* Counted in 512-byte units, whatever st_blksize says; a sparse file can have fewer than its
       st_size suggests. */
    blkcnt_t st_blocks;
    struct timespec st_atim;
    struct timespec st_mtim;
    struct timespec st_ctim;
    unsigned int __st_unused[2];
};
/* These are macros, so the names are replaced wherever they occur after this header, even as
   members of unrelated structures. */
#define st_atime st_atim.tv_sec
#define st_mtime st_mtim.tv_sec
#define st_ctime st_ctim.tv_sec

int stat(const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT) __KEST_NOEXCEPT;
int fstat(int, struct stat *) __KEST_NOEXCEPT;
/* Reports on a symbolic link itself, where stat follows it; S_ISLNK is therefore useful on this
   result and not on that of stat. */
int lstat(const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT) __KEST_NOEXCEPT;
int fstatat(int, const char *__KEST_RESTRICT, struct stat *__KEST_RESTRICT, int) __KEST_NOEXCEPT;
/* The umask bits are removed from the mode: 0777 under a umask of 022 creates 0755. */
int mkdir(const char *, mode_t) __KEST_NOEXCEPT;
int mkdirat(int, const char *, mode_t) __KEST_NOEXCEPT;

/* ---- Modes, special files and times --------------------------------- */

int chmod(const char *, mode_t) __KEST_NOEXCEPT;
int fchmod(int, mode_t) __KEST_NOEXCEPT;
int fchmodat(int, const char *, mode_t, int) __KEST_NOEXCEPT;
/* Returns the previous mask, so reading it means setting a value and restoring the old one. The
   mask is shared by the whole process. */
mode_t umask(mode_t) __KEST_NOEXCEPT;
int mkfifo(const char *, mode_t) __KEST_NOEXCEPT;
int mkfifoat(int, const char *, mode_t) __KEST_NOEXCEPT;
#if __KEST_XOPEN || __KEST_POSIX >= 200809L
/* The device number matters just for character and block devices. */
int mknod(const char *, mode_t, dev_t) __KEST_NOEXCEPT;
int mknodat(int, const char *, mode_t, dev_t) __KEST_NOEXCEPT;
#endif
#if __KEST_POSIX >= 200809L
/* Element 0 is the access time and element 1 the modification time. UTIME_NOW or UTIME_OMIT goes
   in tv_nsec, and a null array sets both to the current time. */
int utimensat(int, const char *, const struct timespec[2], int) __KEST_NOEXCEPT;
int futimens(int, const struct timespec[2]) __KEST_NOEXCEPT;
#endif
#if __KEST_DEFAULT
int lchmod(const char *, mode_t) __KEST_NOEXCEPT;
#endif

/* ---- statx ---------------------------------------------------------- */

#if __KEST_GNU
# define STATX_TYPE 0x00000001U
# define STATX_MODE 0x00000002U
# define STATX_NLINK 0x00000004U
# define STATX_UID 0x00000008U
# define STATX_GID 0x00000010U
# define STATX_ATIME 0x00000020U
# define STATX_MTIME 0x00000040U
# define STATX_CTIME 0x00000080U
# define STATX_INO 0x00000100U
# define STATX_SIZE 0x00000200U
# define STATX_BLOCKS 0x00000400U
/* The union of the eleven bits from STATX_TYPE to STATX_BLOCKS, that is, what struct stat can also
   express. */
# define STATX_BASIC_STATS 0x000007ffU
# define STATX_BTIME 0x00000800U
# define STATX_MNT_ID 0x00001000U
# define STATX_DIOALIGN 0x00002000U
/* STATX_BASIC_STATS plus STATX_BTIME; STATX_MNT_ID and STATX_DIOALIGN lie outside it and have to
   be requested by name. */
# define STATX_ALL 0x00000fffU
# define STATX__RESERVED 0x80000000U

# define STATX_ATTR_COMPRESSED 0x00000004
# define STATX_ATTR_IMMUTABLE 0x00000010
# define STATX_ATTR_APPEND 0x00000020
# define STATX_ATTR_NODUMP 0x00000040
# define STATX_ATTR_ENCRYPTED 0x00000800
# define STATX_ATTR_AUTOMOUNT 0x00001000
# define STATX_ATTR_MOUNT_ROOT 0x00002000
# define STATX_ATTR_VERITY 0x00100000
# define STATX_ATTR_DAX 0x00200000

# ifndef AT_STATX_SYNC_TYPE
/* Mask over the two bits below it, not a mode of its own. */
#  define AT_STATX_SYNC_TYPE 0x6000
#  define AT_STATX_SYNC_AS_STAT 0x0000
#  define AT_STATX_FORCE_SYNC 0x2000
#  define AT_STATX_DONT_SYNC 0x4000
# endif

struct statx_timestamp {
    long tv_sec;
    unsigned int tv_nsec;
    int __reserved;
};

/* The kernel's record: 256 bytes. */
struct statx {
    /* On return, says which fields were filled. Test STATX_BTIME here before using stx_btime,
       since a file system may not record it. */
    unsigned int stx_mask;
    unsigned int stx_blksize;
    unsigned long stx_attributes;
    unsigned int stx_nlink;
    unsigned int stx_uid;
    unsigned int stx_gid;
    unsigned short stx_mode;
    unsigned short __spare0[1];
    unsigned long stx_ino;
    unsigned long stx_size;
    unsigned long stx_blocks;
    /* Marks the attributes that the file system supports: a clear bit in stx_attributes means "not
       set" just where this mask has the bit. */
    unsigned long stx_attributes_mask;
    struct statx_timestamp stx_atime;
    struct statx_timestamp stx_btime;
    struct statx_timestamp stx_ctime;
    struct statx_timestamp stx_mtime;
    unsigned int stx_rdev_major;
    unsigned int stx_rdev_minor;
    unsigned int stx_dev_major;
    unsigned int stx_dev_minor;
    unsigned long stx_mnt_id;
    unsigned int stx_dio_mem_align;
    unsigned int stx_dio_offset_align;
    /* Fills the record from byte 160 to 256, the size the kernel writes. */
    unsigned long __spare3[12];
};

int statx(int, const char *__KEST_RESTRICT, int, unsigned int, struct statx *__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif

/* The 64-bit names are the plain ones: the record is already 64-bit. */
#if __KEST_LARGEFILE64
# define stat64 stat
# define fstat64 fstat
# define lstat64 lstat
# define fstatat64 fstatat
#endif

__KEST_END_DECLS

#endif /* _SYS_STAT_H */
