/* <syslog.h>: the client of the system log. */
#ifndef _SYSLOG_H
#define _SYSLOG_H

#include <features.h>

#include <bits/kest_types.h>

/* Sends messages to the system log under a priority that packs a facility and a level into one
   int. LOG_MAIL | LOG_ERR is 16 | 3 = 19, from which LOG_PRI gives 3 and LOG_FAC gives 2. Calling
   openlog first is optional. */
__KEST_BEGIN_DECLS

/* Levels: the low three bits of a priority. */
#define LOG_EMERG 0
#define LOG_ALERT 1
#define LOG_CRIT 2
#define LOG_ERR 3
#define LOG_WARNING 4
#define LOG_NOTICE 5
#define LOG_INFO 6
#define LOG_DEBUG 7

#define LOG_PRIMASK 0x07
#define LOG_PRI(p) ((p) & LOG_PRIMASK)
#define LOG_MAKEPRI(facility, level) ((facility) | (level))

/* Facilities, already shifted into place. */
#define LOG_KERN (0 << 3)
#define LOG_USER (1 << 3)
#define LOG_MAIL (2 << 3)
#define LOG_DAEMON (3 << 3)
#define LOG_AUTH (4 << 3)
#define LOG_SYSLOG (5 << 3)
#define LOG_LPR (6 << 3)
#define LOG_NEWS (7 << 3)
#define LOG_UUCP (8 << 3)
#define LOG_CRON (9 << 3)
#define LOG_AUTHPRIV (10 << 3)
#define LOG_FTP (11 << 3)
#define LOG_LOCAL0 (16 << 3)
#define LOG_LOCAL1 (17 << 3)
#define LOG_LOCAL2 (18 << 3)
#define LOG_LOCAL3 (19 << 3)
#define LOG_LOCAL4 (20 << 3)
#define LOG_LOCAL5 (21 << 3)
#define LOG_LOCAL6 (22 << 3)
#define LOG_LOCAL7 (23 << 3)

#define LOG_NFACILITIES 24
#define LOG_FACMASK 0x03f8
#define LOG_FAC(p) (((p) & LOG_FACMASK) >> 3)

#define LOG_MASK(pri) (1 << (pri))
#define LOG_UPTO(pri) ((1 << ((pri) + 1)) - 1)

/* openlog options. */
#define LOG_PID 0x01
#define LOG_CONS 0x02
#define LOG_ODELAY 0x04
#define LOG_NDELAY 0x08
#define LOG_NOWAIT 0x10
#define LOG_PERROR 0x20

void openlog(const char *, int, int);
void closelog(void);
/* Takes a bit mask of levels, not a level: LOG_UPTO(LOG_ERR) is (1 << 4) - 1 = 15 and admits
   levels 0 to 3. It returns the previous mask, and an argument of 0 changes nothing. */
int setlogmask(int) __KEST_NOEXCEPT;
void syslog(int, const char *, ...) __KEST_PRINTF_LIKE(2, 3);
#if __KEST_DEFAULT
/* The 0 tells the compiler that the arguments sit in a va_list, so it checks the format string
   alone. */
void vsyslog(int, const char *, __kest_va_list) __KEST_PRINTF_LIKE(2, 0);
#endif

__KEST_END_DECLS

#endif /* _SYSLOG_H */
