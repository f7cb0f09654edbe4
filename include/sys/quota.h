/* <sys/quota.h>: disk quotas. */
#ifndef _SYS_QUOTA_H
#define _SYS_QUOTA_H

#include <features.h>

/* Declares quotactl with its commands and the records they exchange. QCMD shifts a Q_ command up
   by eight bits and puts the quota type in the low byte; the result is the first argument, and the
   last one points to a dqblk or dqinfo cast to char *. */
__KEST_BEGIN_DECLS

#define SUBCMDMASK 0x00ff
#define SUBCMDSHIFT 8
#define QCMD(cmd, type) (((cmd) << SUBCMDSHIFT) | ((type) & SUBCMDMASK))

#define USRQUOTA 0
#define GRPQUOTA 1
#define PRJQUOTA 2

#define Q_SYNC 0x800001
#define Q_QUOTAON 0x800002
#define Q_QUOTAOFF 0x800003
#define Q_GETFMT 0x800004
#define Q_GETINFO 0x800005
#define Q_SETINFO 0x800006
#define Q_GETQUOTA 0x800007
#define Q_SETQUOTA 0x800008
#define Q_GETNEXTQUOTA 0x800009

#define QFMT_VFS_OLD 1
#define QFMT_VFS_V0 2
#define QFMT_OCFS2 3
#define QFMT_VFS_V1 4

#define QIF_BLIMITS 1
#define QIF_SPACE 2
#define QIF_ILIMITS 4
#define QIF_INODES 8
#define QIF_BTIME 16
#define QIF_ITIME 32
#define QIF_LIMITS (QIF_BLIMITS | QIF_ILIMITS)
#define QIF_USAGE (QIF_SPACE | QIF_INODES)
#define QIF_TIMES (QIF_BTIME | QIF_ITIME)
#define QIF_ALL (QIF_LIMITS | QIF_USAGE | QIF_TIMES)

#define IIF_BGRACE 1
#define IIF_IGRACE 2
#define IIF_FLAGS 4
#define IIF_ALL (IIF_BGRACE | IIF_IGRACE | IIF_FLAGS)

/* The kernel's records for Q_GETQUOTA/Q_SETQUOTA and Q_GETINFO/Q_SETINFO. */
struct dqblk {
    /* Block limits count units of 1024 bytes, while dqb_curspace counts bytes; a limit of 0 means
       none. */
    unsigned long dqb_bhardlimit;
    unsigned long dqb_bsoftlimit;
    unsigned long dqb_curspace;
    unsigned long dqb_ihardlimit;
    unsigned long dqb_isoftlimit;
    unsigned long dqb_curinodes;
    unsigned long dqb_btime;
    unsigned long dqb_itime;
    /* QIF_ bits telling which fields hold values; Q_SETQUOTA changes only those. */
    unsigned int dqb_valid;
};

struct dqinfo {
    unsigned long dqi_bgrace;
    unsigned long dqi_igrace;
    unsigned int dqi_flags;
    /* Plays the same part with IIF_ bits for Q_SETINFO. */
    unsigned int dqi_valid;
};

int quotactl(int, const char *, int, char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_QUOTA_H */
