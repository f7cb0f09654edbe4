/* <pwd.h>: the user database. */
#ifndef _PWD_H
#define _PWD_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_uid_t
#define __KEST_NEED_gid_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

struct passwd {
    char *pw_name;
    char *pw_passwd;
    uid_t pw_uid;
    gid_t pw_gid;
    char *pw_gecos;
    char *pw_dir;
    char *pw_shell;
};

/* The record may sit in static storage that the next lookup overwrites, so copy what must last. */
struct passwd *getpwnam(const char *);
struct passwd *getpwuid(uid_t);
/* The strings of the record live in the caller's buffer, which must outlast it. No match is a
   return of 0 with a null result pointer; failures return an error number. */
int getpwnam_r(const char *, struct passwd *, char *, size_t, struct passwd **);
int getpwuid_r(uid_t, struct passwd *, char *, size_t, struct passwd **);

#if __KEST_XOPEN || __KEST_DEFAULT
struct passwd *getpwent(void);
void setpwent(void);
void endpwent(void);
#endif

#if __KEST_DEFAULT
/* The stream arguments are FILE pointers (<stdio.h>). */
struct __kest_file;
struct passwd *fgetpwent(struct __kest_file *);
int putpwent(const struct passwd *__KEST_RESTRICT, struct __kest_file *__KEST_RESTRICT);
#endif

__KEST_END_DECLS

#endif /* _PWD_H */
