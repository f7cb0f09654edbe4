/* <shadow.h>: the shadow password database. */
#ifndef _SHADOW_H
#define _SHADOW_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

#define SHADOW "/etc/shadow"

/* A numeric field that was empty in the file reads as -1. */
struct spwd {
    char *sp_namp;
    char *sp_pwdp;
    long sp_lstchg;
    long sp_min;
    long sp_max;
    long sp_warn;
    long sp_inact;
    long sp_expire;
    unsigned long sp_flag;
};

/* The stream arguments are FILE pointers (<stdio.h>). */
struct __kest_file;

void setspent(void);
void endspent(void);
struct spwd *getspent(void);
struct spwd *fgetspent(struct __kest_file *);
int putspent(const struct spwd *, struct __kest_file *);
struct spwd *getspnam(const char *);
int getspnam_r(const char *, struct spwd *, char *, size_t, struct spwd **);
int lckpwdf(void);
int ulckpwdf(void);

__KEST_END_DECLS

#endif /* _SHADOW_H */
