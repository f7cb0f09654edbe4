/* <sys/signal.h>: another name of <signal.h>. */
#ifndef _SYS_SIGNAL_H
#define _SYS_SIGNAL_H

#include <signal.h>

#endif /* _SYS_SIGNAL_H */
