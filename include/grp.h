/* <grp.h>: the group database. */
#ifndef _GRP_H
#define _GRP_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_gid_t
#include <bits/kest_types.h>

/* Declares lookups in the group database by name or ID, a sequential walk over it, and calls that
   read or set a process's supplementary groups. */
__KEST_BEGIN_DECLS

struct group {
    char *gr_name;
    char *gr_passwd;
    gid_t gr_gid;
    char **gr_mem; /* null-terminated list of member names */
};

/* The result may lie in static storage that a later lookup overwrites, so copy what must last. */
struct group *getgrnam(const char *);
struct group *getgrgid(gid_t);
/* The strings go into the caller's buffer. The return value is an error number, ERANGE if the
   buffer is too small; no match gives 0 with a null result pointer. */
int getgrnam_r(const char *, struct group *, char *, size_t, struct group **);
int getgrgid_r(gid_t, struct group *, char *, size_t, struct group **);

#if __KEST_XOPEN || __KEST_DEFAULT
struct group *getgrent(void);
void setgrent(void);
void endgrent(void);
#endif

#if __KEST_DEFAULT
/* The stream arguments are FILE pointers (<stdio.h>). */
struct __kest_file;
struct group *fgetgrent(struct __kest_file *);
int putgrent(const struct group *__KEST_RESTRICT, struct __kest_file *__KEST_RESTRICT);
/* The last argument holds the array's capacity on entry and the number of groups on return; -1
   means the array was too small. */
int getgrouplist(const char *, gid_t, gid_t *, int *);
int initgroups(const char *, gid_t);
int setgroups(size_t, const gid_t *);
#endif

__KEST_END_DECLS

#endif /* _GRP_H */
