/* <sys/xattr.h>: extended attributes. */
#ifndef _SYS_XATTR_H
#define _SYS_XATTR_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#include <bits/kest_types.h>

/* Sets, reads, lists and removes named attributes attached to files. Each operation comes in three
   forms: by path, by path without following a final symbolic link (l prefix), and by descriptor (f
   prefix). */
__KEST_BEGIN_DECLS

#define XATTR_CREATE 1
#define XATTR_REPLACE 2

int setxattr(const char *, const char *, const void *, size_t, int) __KEST_NOEXCEPT;
int lsetxattr(const char *, const char *, const void *, size_t, int) __KEST_NOEXCEPT;
int fsetxattr(int, const char *, const void *, size_t, int) __KEST_NOEXCEPT;
/* A size of 0 returns the length needed; the value may grow before the second call, which then
   fails with ERANGE. */
ssize_t getxattr(const char *, const char *, void *, size_t) __KEST_NOEXCEPT;
ssize_t lgetxattr(const char *, const char *, void *, size_t) __KEST_NOEXCEPT;
ssize_t fgetxattr(int, const char *, void *, size_t) __KEST_NOEXCEPT;
/* The names come back one after another, each ended by a NUL. */
ssize_t listxattr(const char *, char *, size_t) __KEST_NOEXCEPT;
ssize_t llistxattr(const char *, char *, size_t) __KEST_NOEXCEPT;
ssize_t flistxattr(int, char *, size_t) __KEST_NOEXCEPT;
int removexattr(const char *, const char *) __KEST_NOEXCEPT;
int lremovexattr(const char *, const char *) __KEST_NOEXCEPT;
int fremovexattr(int, const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_XATTR_H */
