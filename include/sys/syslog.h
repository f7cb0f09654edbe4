/* <sys/syslog.h>: the traditional name of <syslog.h>. */
#ifndef _SYS_SYSLOG_H
#define _SYS_SYSLOG_H

#include <syslog.h>

#endif /* _SYS_SYSLOG_H */
