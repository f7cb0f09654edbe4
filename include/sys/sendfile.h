/* <sys/sendfile.h>: copying between descriptors inside the kernel. */
#ifndef _SYS_SENDFILE_H
#define _SYS_SENDFILE_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_off_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

ssize_t sendfile(int, int, off_t *, size_t) __KEST_NOEXCEPT;
#if __KEST_LARGEFILE64
# define sendfile64 sendfile
#endif

__KEST_END_DECLS

#endif /* _SYS_SENDFILE_H */
