/* <utmpx.h>: user-accounting records. This library keeps no accounting database: the lookups
   find nothing and the updates do nothing. */
#ifndef _UTMPX_H
#define _UTMPX_H

#include <features.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_struct_timeval
#include <bits/kest_types.h>

/* Lays out the accounting record and declares the calls that walk, search and update it. The
   utmpxname and updwtmpx extensions appear only when __KEST_GNU is set, while <utmp.h> builds on
   this header and repeats the layout under its own tag. */
__KEST_BEGIN_DECLS

#define EMPTY 0
#define RUN_LVL 1
#define BOOT_TIME 2
#define NEW_TIME 3
#define OLD_TIME 4
#define INIT_PROCESS 5
#define LOGIN_PROCESS 6
#define USER_PROCESS 7
#define DEAD_PROCESS 8
#define ACCOUNTING 9

/* 400 bytes, the traditional Linux record. */
struct utmpx {
    short ut_type;
    pid_t ut_pid;
    char ut_line[32];
    char ut_id[4];
    char ut_user[32];
    char ut_host[256];
    struct {
        short __e_termination;
        short __e_exit;
    } ut_exit;
    long ut_session;
    struct timeval ut_tv;
    int ut_addr_v6[4];
    /* With an 8-byte long and a 16-byte timeval, this array ends at byte 396, and alignment to 8
       pads the record to 400. */
    char __unused[20];
};

void endutxent(void) __KEST_NOEXCEPT;
struct utmpx *getutxent(void) __KEST_NOEXCEPT;
struct utmpx *getutxid(const struct utmpx *) __KEST_NOEXCEPT;
struct utmpx *getutxline(const struct utmpx *) __KEST_NOEXCEPT;
struct utmpx *pututxline(const struct utmpx *) __KEST_NOEXCEPT;
void setutxent(void) __KEST_NOEXCEPT;
#if __KEST_GNU
int utmpxname(const char *) __KEST_NOEXCEPT;
void updwtmpx(const char *, const struct utmpx *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _UTMPX_H */
