/* <sys/ipc.h>: System V interprocess communication. */
#ifndef _SYS_IPC_H
#define _SYS_IPC_H

#include <features.h>

#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_key_t
#include <bits/kest_types.h>

/* Declares what the System V IPC facilities share: creation flags, control commands, the
   permission record and key generation. */
__KEST_BEGIN_DECLS

#define IPC_CREAT 01000
#define IPC_EXCL 02000
#define IPC_NOWAIT 04000

#define IPC_RMID 0
#define IPC_SET 1
#define IPC_STAT 2
#if __KEST_DEFAULT
# define IPC_INFO 3
#endif

#define IPC_PRIVATE ((key_t)0)

/* The kernel's 64-bit permission record. */
struct ipc_perm {
    key_t __key;
    uid_t uid;
    gid_t gid;
    /* The creator's ids; uid and gid above are the owner's, which IPC_SET can change. */
    uid_t cuid;
    gid_t cgid;
    mode_t mode;
    unsigned short __seq;
    unsigned short __pad2;
    unsigned long __unused1;
    unsigned long __unused2;
};

/* The path must name an existing file; failure returns -1. */
key_t ftok(const char *, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_IPC_H */
