/* <ucontext.h>: the user context a signal handler receives. */
#ifndef _UCONTEXT_H
#define _UCONTEXT_H

#include <signal.h>

#endif
