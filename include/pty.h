/* <pty.h>: opening pseudo-terminal pairs. */
#ifndef _PTY_H
#define _PTY_H

#include <features.h>
#include <termios.h>
#include <sys/ioctl.h>

__KEST_BEGIN_DECLS

int openpty(int *, int *, char *, const struct termios *, const struct winsize *) __KEST_NOEXCEPT;
/* Returns twice, as fork does: 0 in the child, whose standard streams are the slave side, and the
   child's process ID in the parent. */
int forkpty(int *, char *, const struct termios *, const struct winsize *);

__KEST_END_DECLS

#endif /* _PTY_H */
