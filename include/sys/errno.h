/* <sys/errno.h>: another name of <errno.h>. */
#ifndef _SYS_ERRNO_H
#define _SYS_ERRNO_H

#include <errno.h>

#endif /* _SYS_ERRNO_H */
