/* <mntent.h>: reading and writing mount tables ("/etc/fstab", "/proc/self/mounts"). */
#ifndef _MNTENT_H
#define _MNTENT_H

#include <features.h>
#include <paths.h>
#include <stdio.h>

/* Names the mount table paths, common types and options, and declares the calls that go through a
   table entry by entry: setmntent opens it, getmntent returns entries until null, endmntent closes
   it. */
#define MOUNTED _PATH_MOUNTED
#define MNTTAB _PATH_MNTTAB

#define MNTTYPE_IGNORE "ignore"
#define MNTTYPE_NFS "nfs"
#define MNTTYPE_SWAP "swap"

#define MNTOPT_DEFAULTS "defaults"
#define MNTOPT_RO "ro"
#define MNTOPT_RW "rw"
#define MNTOPT_SUID "suid"
#define MNTOPT_NOSUID "nosuid"
#define MNTOPT_NOAUTO "noauto"

__KEST_BEGIN_DECLS

struct mntent {
    char *mnt_fsname;
    char *mnt_dir;
    char *mnt_type;
    char *mnt_opts;
    int mnt_freq;
    int mnt_passno;
};

FILE *setmntent(const char *, const char *);
int endmntent(FILE *);
struct mntent *getmntent(FILE *);
/* The entry's strings are placed in the caller's buffer, so it must outlive their use. */
struct mntent *getmntent_r(FILE *, struct mntent *, char *, int);
int addmntent(FILE *, const struct mntent *);
char *hasmntopt(const struct mntent *, const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _MNTENT_H */
