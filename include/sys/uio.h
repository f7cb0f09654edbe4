/* <sys/uio.h>: vector I/O. */
#ifndef _SYS_UIO_H
#define _SYS_UIO_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_struct_iovec
#if __KEST_DEFAULT
# define __KEST_NEED_off_t
# define __KEST_NEED_pid_t
#endif
#include <bits/kest_types.h>

/* Declares transfers that spread one read, or gather one write, over an array of struct iovec,
   taking the buffers in array order. The int after the array is its element count. */
__KEST_BEGIN_DECLS

#if __KEST_DEFAULT
# define UIO_MAXIOV 1024
#endif

ssize_t readv(int, const struct iovec *, int);
ssize_t writev(int, const struct iovec *, int);

#if __KEST_DEFAULT
/* The off_t is the file position to use; the descriptor's own offset does not move. */
ssize_t preadv(int, const struct iovec *, int, off_t);
ssize_t pwritev(int, const struct iovec *, int, off_t);
#endif
#if __KEST_GNU
/* One bit each, so flags combine in the last argument: RWF_DSYNC | RWF_APPEND is 0x12. */
# define RWF_HIPRI 0x00000001
# define RWF_DSYNC 0x00000002
# define RWF_SYNC 0x00000004
# define RWF_NOWAIT 0x00000008
# define RWF_APPEND 0x00000010
ssize_t preadv2(int, const struct iovec *, int, off_t, int);
ssize_t pwritev2(int, const struct iovec *, int, off_t, int);
/* The first array and count describe local memory, the second pair the memory of process pid. */
ssize_t process_vm_readv(pid_t, const struct iovec *, unsigned long, const struct iovec *, unsigned long,
                         unsigned long) __KEST_NOEXCEPT;
ssize_t process_vm_writev(pid_t, const struct iovec *, unsigned long, const struct iovec *, unsigned long,
                          unsigned long) __KEST_NOEXCEPT;
#endif
#if __KEST_LARGEFILE64
# define preadv64v2 preadv2
# define pwritev64v2 pwritev2
# define preadv64 preadv
# define pwritev64 pwritev
#endif

__KEST_END_DECLS

#endif /* _SYS_UIO_H */
