/* <sys/wait.h>: waiting for child processes. */
#ifndef _SYS_WAIT_H
#define _SYS_WAIT_H

#include <features.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_id_t
#include <bits/kest_types.h>
#include <signal.h>

/* Waits for child processes and takes apart the status word that the wait calls store. Test the
   kind of status first and extract second, because the fields overlap. For example, 0x0300 has its
   low seven bits clear, so WIFEXITED holds and WEXITSTATUS gives 3; 0x8b gives WTERMSIG 11 with
   the core flag set. */
__KEST_BEGIN_DECLS

/* ---- Options -------------------------------------------------------- */

#define WNOHANG 1
#define WUNTRACED 2
#define WSTOPPED 2
#define WEXITED 4
#define WCONTINUED 8
#define WNOWAIT 0x1000000
#if __KEST_DEFAULT
# define __WNOTHREAD 0x20000000
# define __WALL 0x40000000
# define __WCLONE 0x80000000
#endif

/* ---- The status word ------------------------------------------------ */

/* Exit: code << 8; death by a signal: the signal (| 0x80 with a core dump); stopped:
   signal << 8 | 0x7f; continued: 0xffff. */
#define WEXITSTATUS(s) (((s) & 0xff00) >> 8)
#define WTERMSIG(s) ((s) & 0x7f)
#define WSTOPSIG(s) WEXITSTATUS(s)
#define WIFEXITED(s) (((s) & 0x7f) == 0)
#define WIFSIGNALED(s) (((s) & 0x7f) != 0 && ((s) & 0x7f) != 0x7f)
#define WIFSTOPPED(s) (((s) & 0xff) == 0x7f)
#define WIFCONTINUED(s) ((s) == 0xffff)
#if __KEST_DEFAULT
# define WCOREDUMP(s) ((s) & 0x80)
# define WCOREFLAG 0x80
# define W_EXITCODE(ret, sig) ((ret) << 8 | (sig))
# define W_STOPCODE(sig) ((sig) << 8 | 0x7f)
#endif

/* ---- waitid --------------------------------------------------------- */

#if __KEST_POSIX
typedef enum {
    /* Selects how waitid reads its id_t argument; P_ALL ignores it. */
    P_ALL = 0,
    P_PID = 1,
    P_PGID = 2,
    P_PIDFD = 3
} idtype_t;
#endif

/* ---- Interfaces ----------------------------------------------------- */

pid_t wait(int *);
/* With WNOHANG, a return of 0 means that children exist but none has changed state. */
pid_t waitpid(pid_t, int *, int);
#if __KEST_POSIX
int waitid(idtype_t, id_t, siginfo_t *, int);
#endif
#if __KEST_DEFAULT
/* A forward declaration is enough here, since the calls below take just a pointer. */
struct rusage;
pid_t wait3(int *, int, struct rusage *);
pid_t wait4(pid_t, int *, int, struct rusage *);
#endif

__KEST_END_DECLS

#endif /* _SYS_WAIT_H */
