/* <aio.h>: POSIX asynchronous I/O. */
#ifndef _AIO_H
#define _AIO_H

#include <features.h>
#include <signal.h> /* struct sigevent and the SIGEV_ constants */

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#define __KEST_NEED_off_t
#define __KEST_NEED_pthread_attr_t
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_struct_sigevent
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* 160 bytes. The fields after aio_offset belong to the library. */
struct aiocb {
    int aio_fildes;
    int aio_lio_opcode;
    int aio_reqprio;
    int __reserved0;
    volatile void *aio_buf;
    size_t aio_nbytes;
    struct sigevent aio_sigevent;
    off_t aio_offset;
    volatile int __error_status;
    int __reserved1;
    ssize_t __return_value;
    long __reserved2[5];
};

#define AIO_CANCELED 0
#define AIO_NOTCANCELED 1
#define AIO_ALLDONE 2

#define LIO_READ 0
#define LIO_WRITE 1
#define LIO_NOP 2

#define LIO_WAIT 0
#define LIO_NOWAIT 1

int aio_read(struct aiocb *);
int aio_write(struct aiocb *);
int aio_fsync(int, struct aiocb *);
int aio_error(const struct aiocb *);
ssize_t aio_return(struct aiocb *);
int aio_suspend(const struct aiocb *const[], int, const struct timespec *);
int aio_cancel(int, struct aiocb *);
int lio_listio(int, struct aiocb *const[], int, struct sigevent *__KEST_RESTRICT);

/* The 64-bit names are the plain ones: offsets are always 64 bits. */
#if __KEST_LARGEFILE64
# define aiocb64 aiocb
# define aio_read64 aio_read
# define aio_write64 aio_write
# define aio_fsync64 aio_fsync
# define aio_error64 aio_error
# define aio_return64 aio_return
# define aio_suspend64 aio_suspend
# define aio_cancel64 aio_cancel
# define lio_listio64 lio_listio
#endif

__KEST_END_DECLS

#endif /* _AIO_H */
