/* <sys/file.h>: whole-file advisory locks. */
#ifndef _SYS_FILE_H
#define _SYS_FILE_H

#include <features.h>
#include <fcntl.h>

/* Declares flock and its operations; adding LOCK_NB to LOCK_SH or LOCK_EX fails instead of
   waiting. */
__KEST_BEGIN_DECLS

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

#define L_SET 0
#define L_INCR 1
#define L_XTND 2

int flock(int, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_FILE_H */
