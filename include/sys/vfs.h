/* <sys/vfs.h>: the traditional name of <sys/statfs.h>. */
#ifndef _SYS_VFS_H
#define _SYS_VFS_H

#include <sys/statfs.h>

#endif /* _SYS_VFS_H */
