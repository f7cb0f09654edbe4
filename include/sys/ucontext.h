/* <sys/ucontext.h>: mcontext_t and ucontext_t (see <signal.h>). */
#ifndef _SYS_UCONTEXT_H
#define _SYS_UCONTEXT_H

#include <signal.h>

#endif
