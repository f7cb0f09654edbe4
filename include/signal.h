/* <signal.h>: signals, their sets, handlers and delivery. */
#ifndef _SIGNAL_H
#define _SIGNAL_H

#include <features.h>

#define __KEST_NEED_sigset_t
#if __KEST_POSIX
# define __KEST_NEED_size_t
# define __KEST_NEED_pid_t
# define __KEST_NEED_uid_t
# define __KEST_NEED_pthread_t
# define __KEST_NEED_pthread_attr_t
# define __KEST_NEED_struct_timespec
# define __KEST_NEED_union_sigval
# define __KEST_NEED_struct_sigevent
#endif
#include <bits/kest_types.h>

/* Defines the numbers, structures and calls through which a program blocks, handles, sends and
   waits for signals. A handler is installed with sigaction, delivery is held back by a sigset_t
   mask, and details arrive in a siginfo_t whose valid part depends on the signal and its code.
   Feature macros widen the interface in layers; with none of them, the ISO C core of signal,
   raise, sig_atomic_t and the basic constants remains. */
__KEST_BEGIN_DECLS

typedef int sig_atomic_t;
typedef void (*__kest_sighandler_t)(int);

/* A cast of -1, not a subtraction. The special handlers are the addresses -1, 0 and 1, to be
   compared with and never called. */
#define SIG_ERR ((void (*)(int)) - 1)
#define SIG_DFL ((void (*)(int))0)
#define SIG_IGN ((void (*)(int))1)
#if __KEST_XOPEN || __KEST_DEFAULT
# define SIG_HOLD ((void (*)(int))2)
#endif

#define SIGHUP 1
#define SIGINT 2
#define SIGQUIT 3
#define SIGILL 4
#define SIGTRAP 5
#define SIGABRT 6
/* An alias with the same value, so a switch cannot have a case for both names; SIGPOLL and
   SIGUNUSED behave alike. */
#define SIGIOT SIGABRT
#define SIGBUS 7
#define SIGFPE 8
#define SIGKILL 9
#define SIGUSR1 10
#define SIGSEGV 11
#define SIGUSR2 12
#define SIGPIPE 13
#define SIGALRM 14
#define SIGTERM 15
#define SIGSTKFLT 16
#define SIGCHLD 17
#define SIGCONT 18
#define SIGSTOP 19
#define SIGTSTP 20
#define SIGTTIN 21
#define SIGTTOU 22
#define SIGURG 23
#define SIGXCPU 24
#define SIGXFSZ 25
#define SIGVTALRM 26
#define SIGPROF 27
#define SIGWINCH 28
#define SIGIO 29
#define SIGPOLL SIGIO
#define SIGPWR 30
#define SIGSYS 31
#define SIGUNUSED SIGSYS

/* Signals 32, 33 and 34 belong to the library; applications see real-time signals from 35. */
#define SIGRTMIN (__libc_current_sigrtmin())
/* Both real-time limits expand to function calls, so they cannot be used in case labels, static
   array sizes or #if. */
#define SIGRTMAX (__libc_current_sigrtmax())
int __libc_current_sigrtmin(void) __KEST_NOEXCEPT;
int __libc_current_sigrtmax(void) __KEST_NOEXCEPT;

#if __KEST_DEFAULT
/* One more than the highest signal number, 64, so an array of NSIG elements can be indexed
   directly by signal number. */
# define NSIG 65
# define _NSIG 65
#endif

#if __KEST_POSIX

#define SIG_BLOCK 0
#define SIG_UNBLOCK 1
#define SIG_SETMASK 2

#define SA_NOCLDSTOP 1
#define SA_NOCLDWAIT 2
#define SA_SIGINFO 4
#define SA_ONSTACK 0x08000000
#define SA_RESTART 0x10000000
#define SA_NODEFER 0x40000000
/* This constant does not fit in int and has type unsigned int; stored in the int sa_flags it
   occupies the sign bit, so test it with & and not with > 0. */
#define SA_RESETHAND 0x80000000
#if __KEST_DEFAULT
# define SA_NOMASK SA_NODEFER
# define SA_ONESHOT SA_RESETHAND
# define SA_RESTORER 0x04000000
#endif

#define SS_ONSTACK 1
#define SS_DISABLE 2
#define MINSIGSTKSZ 6144
#define SIGSTKSZ 12288

#define SIGEV_SIGNAL 0
#define SIGEV_NONE 1
#define SIGEV_THREAD 2
#if __KEST_GNU
# define SIGEV_THREAD_ID 4
#endif

/* The header takes 12 bytes and the union starts at offset 16, because its longs and pointers need
   8-byte alignment. */
typedef struct {
    int si_signo;
    int si_errno;
    int si_code;
    union {
        /* Fixes the total size: 128 - 8 - 8 = 112 bytes here, and 16 + 112 = 128. A new union
           member must not exceed 112 bytes. */
        char __pad[128 - 2 * sizeof(int) - sizeof(long)];
        struct {
            pid_t __pid;
            uid_t __uid;
            union sigval __value;
        } __proc;
        /* Two 4-byte words precede the value, as in __proc, so si_value also reads the right place
           for timer signals. */
        struct {
            int __tid;
            int __overrun;
            union sigval __value;
        } __timer;
        /* Starts with the same pid and uid as __proc, which lets si_pid and si_uid serve SIGCHLD
           too. */
        struct {
            pid_t __pid;
            uid_t __uid;
            int __status;
            long __utime;
            long __stime;
        } __child;
        struct {
            void *__addr;
            short __addr_lsb;
        } __fault;
        struct {
            long __band;
            int __fd;
        } __poll;
        struct {
            void *__call_addr;
            int __syscall;
            unsigned int __arch;
        } __sys;
    } __si;
} siginfo_t;

/* These accessors are object-like macros, so the names are replaced wherever they appear, even as
   a program's own variables or members. */
#define si_pid __si.__proc.__pid
#define si_uid __si.__proc.__uid
#define si_value __si.__proc.__value
#define si_int si_value.sival_int
#define si_ptr si_value.sival_ptr
#define si_status __si.__child.__status
#define si_utime __si.__child.__utime
#define si_stime __si.__child.__stime
#define si_addr __si.__fault.__addr
#define si_addr_lsb __si.__fault.__addr_lsb
#define si_band __si.__poll.__band
#define si_fd __si.__poll.__fd
#define si_timerid __si.__timer.__tid
#define si_overrun __si.__timer.__overrun
#define si_call_addr __si.__sys.__call_addr
#define si_syscall __si.__sys.__syscall
#define si_arch __si.__sys.__arch

/* Codes of zero or below mark signals sent by user processes or library facilities; the kernel's
   own codes are positive. */
#define SI_ASYNCNL (-60)
#define SI_TKILL (-6)
#define SI_SIGIO (-5)
#define SI_ASYNCIO (-4)
#define SI_MESGQ (-3)
#define SI_TIMER (-2)
#define SI_QUEUE (-1)
#define SI_USER 0
#define SI_KERNEL 0x80

/* Numbering restarts at 1 for each signal, so check si_signo before si_code: 1 is ILL_ILLOPC with
   SIGILL but SEGV_MAPERR with SIGSEGV. */
#define ILL_ILLOPC 1
#define ILL_ILLOPN 2
#define ILL_ILLADR 3
#define ILL_ILLTRP 4
#define ILL_PRVOPC 5
#define ILL_PRVREG 6
#define ILL_COPROC 7
#define ILL_BADSTK 8
#define FPE_INTDIV 1
#define FPE_INTOVF 2
#define FPE_FLTDIV 3
#define FPE_FLTOVF 4
#define FPE_FLTUND 5
#define FPE_FLTRES 6
#define FPE_FLTINV 7
#define FPE_FLTSUB 8
#define SEGV_MAPERR 1
#define SEGV_ACCERR 2
#define BUS_ADRALN 1
#define BUS_ADRERR 2
#define BUS_OBJERR 3
#define TRAP_BRKPT 1
#define TRAP_TRACE 2
#define CLD_EXITED 1
#define CLD_KILLED 2
#define CLD_DUMPED 3
#define CLD_TRAPPED 4
#define CLD_STOPPED 5
#define CLD_CONTINUED 6
#define POLL_IN 1
#define POLL_OUT 2
#define POLL_MSG 3
#define POLL_ERR 4
#define POLL_PRI 5
#define POLL_HUP 6

struct sigaction {
    /* The two handler forms share storage, so set just one; SA_SIGINFO in sa_flags tells which
       signature is called. */
    union {
        void (*__handler)(int);
        void (*__sigaction)(int, siginfo_t *, void *);
    } __sa;
    sigset_t sa_mask;
    int sa_flags;
    void (*sa_restorer)(void);
};
#define sa_handler __sa.__handler
#define sa_sigaction __sa.__sigaction

/* ss_flags sits between the pointer and the size, which matters to positional initialisers. ss_sp
   is the lowest address of the stack, whichever way it grows. */
typedef struct {
    void *ss_sp;
    int ss_flags;
    size_t ss_size;
} stack_t;

#if __KEST_XOPEN || __KEST_DEFAULT
/* The register state a handler receives: the kernel's AArch64 signal context. */
typedef struct {
    unsigned long fault_address;
    /* x0 to x30; the stack pointer has its own field. */
    unsigned long regs[31];
    unsigned long sp;
    unsigned long pc;
    unsigned long pstate;
    /* The fields above end at 280 bytes, and the alignment moves this area to offset 288, where
       the kernel lays its extension records. Changing either breaks the match with the kernel's
       frame. */
    unsigned char __reserved[4096] __attribute__((__aligned__(16)));
} mcontext_t;

typedef struct __ucontext {
    unsigned long uc_flags;
    struct __ucontext *uc_link;
    stack_t uc_stack;
    sigset_t uc_sigmask;
    mcontext_t uc_mcontext;
} ucontext_t;
#endif

int sigaction(int, const struct sigaction *__KEST_RESTRICT, struct sigaction *__KEST_RESTRICT) __KEST_NOEXCEPT;
int sigprocmask(int, const sigset_t *__KEST_RESTRICT, sigset_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Returns an error number directly, whereas sigprocmask returns -1 and sets errno. */
int pthread_sigmask(int, const sigset_t *__KEST_RESTRICT, sigset_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int sigpending(sigset_t *) __KEST_NOEXCEPT;
int sigsuspend(const sigset_t *);
/* Stores the signal through the pointer and returns an error number; sigwaitinfo and sigtimedwait
   return the signal itself. */
int sigwait(const sigset_t *__KEST_RESTRICT, int *__KEST_RESTRICT);
int sigwaitinfo(const sigset_t *__KEST_RESTRICT, siginfo_t *__KEST_RESTRICT);
int sigtimedwait(const sigset_t *__KEST_RESTRICT, siginfo_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT);
int sigqueue(pid_t, int, union sigval) __KEST_NOEXCEPT;
int kill(pid_t, int) __KEST_NOEXCEPT;
int pthread_kill(pthread_t, int) __KEST_NOEXCEPT;
int sigemptyset(sigset_t *) __KEST_NOEXCEPT;
int sigfillset(sigset_t *) __KEST_NOEXCEPT;
int sigaddset(sigset_t *, int) __KEST_NOEXCEPT;
int sigdelset(sigset_t *, int) __KEST_NOEXCEPT;
/* Returns -1 for an invalid signal, which a plain truth test would take for membership. */
int sigismember(const sigset_t *, int) __KEST_NOEXCEPT;
void psignal(int, const char *);
void psiginfo(const siginfo_t *, const char *);

#endif /* POSIX */

#if __KEST_XOPEN || __KEST_DEFAULT
int killpg(pid_t, int) __KEST_NOEXCEPT;
int sigaltstack(const stack_t *__KEST_RESTRICT, stack_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int sighold(int) __KEST_NOEXCEPT;
int sigrelse(int) __KEST_NOEXCEPT;
int sigignore(int) __KEST_NOEXCEPT;
int sigpause(int);
__kest_sighandler_t sigset(int, __kest_sighandler_t) __KEST_NOEXCEPT;
int siginterrupt(int, int) __KEST_NOEXCEPT;
#endif

#if __KEST_DEFAULT
typedef void (*sig_t)(int);
__kest_sighandler_t bsd_signal(int, __kest_sighandler_t) __KEST_NOEXCEPT;
#endif

#if __KEST_GNU
typedef void (*sighandler_t)(int);
int sigisemptyset(const sigset_t *) __KEST_NOEXCEPT;
int sigandset(sigset_t *, const sigset_t *, const sigset_t *) __KEST_NOEXCEPT;
int sigorset(sigset_t *, const sigset_t *, const sigset_t *) __KEST_NOEXCEPT;
__kest_sighandler_t __sysv_signal(int, __kest_sighandler_t) __KEST_NOEXCEPT;
#endif

__kest_sighandler_t signal(int, __kest_sighandler_t) __KEST_NOEXCEPT;
int raise(int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif
