/* <sys/fsuid.h>: the ids used for file-system access checks. */
#ifndef _SYS_FSUID_H
#define _SYS_FSUID_H

#include <features.h>

#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

int setfsuid(uid_t) __KEST_NOEXCEPT;
int setfsgid(gid_t) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_FSUID_H */
