/* <sys/termios.h>: another name of <termios.h>. */
#ifndef _SYS_TERMIOS_H
#define _SYS_TERMIOS_H

#include <termios.h>

#endif /* _SYS_TERMIOS_H */
