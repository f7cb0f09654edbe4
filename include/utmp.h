/* <utmp.h>: the traditional user-accounting interface (no database is kept) and login_tty. */
#ifndef _UTMP_H
#define _UTMP_H

#include <features.h>
#include <paths.h>
#include <utmpx.h>

/* Declares the older accounting calls around a record of its own, taking the names it needs
   through <utmpx.h>. The ut_ macros below are plain textual renames: ut_time becomes ut_tv.tv_sec,
   so they also act on struct utmpx members wherever this header is included. */
__KEST_BEGIN_DECLS

#define UT_LINESIZE 32
#define UT_NAMESIZE 32
#define UT_HOSTSIZE 256

#define ut_name ut_user
#define ut_time ut_tv.tv_sec
#define ut_addr ut_addr_v6[0]

struct lastlog {
    long ll_time;
    char ll_line[UT_LINESIZE];
    char ll_host[UT_HOSTSIZE];
};

struct exit_status {
    short e_termination;
    short e_exit;
};

/* The same 400-byte record as struct utmpx. */
struct utmp {
    short ut_type;
    pid_t ut_pid;
    char ut_line[UT_LINESIZE];
    char ut_id[4];
    char ut_user[UT_NAMESIZE];
    char ut_host[UT_HOSTSIZE];
    /* Two shorts, matching the unnamed ut_exit of struct utmpx; resizing one record without the
       other breaks their common layout. */
    struct exit_status ut_exit;
    long ut_session;
    struct timeval ut_tv;
    int ut_addr_v6[4];
    char __unused[20];
};

#define UTMP_FILE _PATH_UTMP
#define WTMP_FILE _PATH_WTMP
#define UTMP_FILENAME _PATH_UTMP
#define WTMP_FILENAME _PATH_WTMP

void endutent(void) __KEST_NOEXCEPT;
struct utmp *getutent(void) __KEST_NOEXCEPT;
struct utmp *getutid(const struct utmp *) __KEST_NOEXCEPT;
struct utmp *getutline(const struct utmp *) __KEST_NOEXCEPT;
struct utmp *pututline(const struct utmp *) __KEST_NOEXCEPT;
void setutent(void) __KEST_NOEXCEPT;
void updwtmp(const char *, const struct utmp *) __KEST_NOEXCEPT;
int utmpname(const char *) __KEST_NOEXCEPT;

/* Starts a new session with the descriptor as controlling terminal and standard streams. */
int login_tty(int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _UTMP_H */
