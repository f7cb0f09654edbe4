/* <pthread.h>: POSIX threads. */
#ifndef _PTHREAD_H
#define _PTHREAD_H

#include <features.h>
#include <sched.h>

#define __KEST_NEED_NULL
#define __KEST_NEED_size_t
#define __KEST_NEED_time_t
#define __KEST_NEED_clockid_t
#define __KEST_NEED_struct_timespec
#define __KEST_NEED_pthread_t
#define __KEST_NEED_pthread_key_t
#define __KEST_NEED_pthread_once_t
#define __KEST_NEED_pthread_spinlock_t
#define __KEST_NEED_pthread_attr_t
#define __KEST_NEED_pthread_mutex_t
#define __KEST_NEED_pthread_cond_t
#define __KEST_NEED_pthread_rwlock_t
#define __KEST_NEED_pthread_barrier_t
#define __KEST_NEED_pthread_mutexattr_t
#define __KEST_NEED_pthread_condattr_t
#define __KEST_NEED_pthread_rwlockattr_t
#define __KEST_NEED_pthread_barrierattr_t
#include <bits/kest_types.h>

/* Declares the POSIX thread interface: creating and ending threads, and the objects they
   synchronise with. Most kinds of object follow one pattern: an attribute object is initialised,
   adjusted through its set functions and handed to the init function, after which it can be
   destroyed without touching what was made from it. Functions that return int mostly give 0 or an
   error number directly instead of setting errno. Cancellation connects the parts, as a cancelled
   thread runs its cleanup handlers and then its key destructors before a join sees it end. */
__KEST_BEGIN_DECLS

/* ---- Constants ------------------------------------------------------ */

#define PTHREAD_CREATE_JOINABLE 0
#define PTHREAD_CREATE_DETACHED 1

#define PTHREAD_MUTEX_NORMAL 0
#define PTHREAD_MUTEX_RECURSIVE 1
#define PTHREAD_MUTEX_ERRORCHECK 2
#define PTHREAD_MUTEX_DEFAULT 0

#define PTHREAD_MUTEX_STALLED 0
#define PTHREAD_MUTEX_ROBUST 1

#define PTHREAD_PRIO_NONE 0
#define PTHREAD_PRIO_INHERIT 1
#define PTHREAD_PRIO_PROTECT 2

#define PTHREAD_INHERIT_SCHED 0
#define PTHREAD_EXPLICIT_SCHED 1

#define PTHREAD_SCOPE_SYSTEM 0
#define PTHREAD_SCOPE_PROCESS 1

#define PTHREAD_PROCESS_PRIVATE 0
#define PTHREAD_PROCESS_SHARED 1

#define PTHREAD_CANCEL_ENABLE 0
#define PTHREAD_CANCEL_DISABLE 1
#define PTHREAD_CANCEL_DEFERRED 0
#define PTHREAD_CANCEL_ASYNCHRONOUS 1
#define PTHREAD_CANCELED ((void *)-1)

#define PTHREAD_BARRIER_SERIAL_THREAD (-1)
#define PTHREAD_ONCE_INIT 0

/* All-zero objects are the defaults; the recursive and error-checking
   initialisers set the kind in the first word. */
#define PTHREAD_MUTEX_INITIALIZER {{0}}
#define PTHREAD_COND_INITIALIZER {{0}}
#define PTHREAD_RWLOCK_INITIALIZER {{0}}

#if __KEST_GNU
# define PTHREAD_MUTEX_TIMED_NP PTHREAD_MUTEX_NORMAL
# define PTHREAD_MUTEX_RECURSIVE_NP PTHREAD_MUTEX_RECURSIVE
# define PTHREAD_MUTEX_ERRORCHECK_NP PTHREAD_MUTEX_ERRORCHECK
# define PTHREAD_MUTEX_ADAPTIVE_NP PTHREAD_MUTEX_NORMAL
# define PTHREAD_MUTEX_STALLED_NP PTHREAD_MUTEX_STALLED
# define PTHREAD_MUTEX_ROBUST_NP PTHREAD_MUTEX_ROBUST
# define PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP {{PTHREAD_MUTEX_RECURSIVE}}
# define PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP {{PTHREAD_MUTEX_ERRORCHECK}}
/* Cancellation state under which a pending request makes the next
   cancellation point fail with ECANCELED once instead of ending the thread. */
# define PTHREAD_CANCEL_MASKED 2
#endif

/* ---- Cleanup handlers ----------------------------------------------- */

/* The record pthread_cleanup_push places in the caller's frame. */
struct __kest_cleanup {
    void (*__function)(void *);
    void *__argument;
    /* Links the records into a list, newest first, so handlers run in the reverse order of their
       registration. */
    struct __kest_cleanup *__next;
};

/* The record is the caller's storage in its own stack frame, so it must be popped before that
   frame is left. */
void _pthread_cleanup_push(struct __kest_cleanup *, void (*)(void *), void *) __KEST_NOEXCEPT;
/* A nonzero second argument runs the handler as it is removed; zero only removes it. */
void _pthread_cleanup_pop(struct __kest_cleanup *, int);

/* Opens a block that only pthread_cleanup_pop closes, so the two must stand as a pair in the same
   function at the same nesting level. Variables declared between them go out of scope at the pop,
   and a break or continue there would act on this hidden loop and skip the pop. Nested pairs work
   because each inner block has its own record. */
#define pthread_cleanup_push(function, argument) \
    do {                                         \
        struct __kest_cleanup __kest_cleanup_record; \
        _pthread_cleanup_push(&__kest_cleanup_record, (function), (argument));
/* Refers to the record of the nearest enclosing push, which makes pairs nest properly. */
#define pthread_cleanup_pop(run)                        \
        _pthread_cleanup_pop(&__kest_cleanup_record, (run)); \
    } while (0)

/* ---- Threads -------------------------------------------------------- */

int pthread_create(pthread_t *__KEST_RESTRICT, const pthread_attr_t *__KEST_RESTRICT, void *(*)(void *),
                   void *__KEST_RESTRICT);
/* The thread's resources are then released when it ends, and it must no longer be joined. */
int pthread_detach(pthread_t) __KEST_NOEXCEPT;
/* Ends only the calling thread. When main calls it, the process goes on until the last thread
   finishes. The value must not point into the ending thread's own stack. */
__KEST_NORETURN void pthread_exit(void *);
/* Waits for the thread to end and frees its resources, so a thread can be joined only once. The
   result is PTHREAD_CANCELED for a cancelled thread, and a null second argument discards it. The
   wait is a cancellation point. */
int pthread_join(pthread_t, void **);
pthread_t pthread_self(void) __KEST_NOEXCEPT;
int pthread_equal(pthread_t, pthread_t) __KEST_NOEXCEPT __KEST_CONST;
/* Has to follow the prototype, which the macro would otherwise rewrite. Writing (pthread_equal)(a,
   b) or taking the address still reaches the function. */
#define pthread_equal(a, b) ((a) == (b))

/* Only sends a request: the target acts on it according to its state and type, so a join is needed
   to know that it has ended. */
int pthread_cancel(pthread_t);
/* Stores the old state through the second argument, so that a library function can disable
   cancellation and later restore what its caller had. */
int pthread_setcancelstate(int, int *) __KEST_NOEXCEPT;
/* With the asynchronous type the thread may be stopped at any instruction, so it must not hold
   locks or allocate memory meanwhile. */
int pthread_setcanceltype(int, int *) __KEST_NOEXCEPT;
/* Adds a cancellation point to a long computation that has none; it does nothing when no request
   is pending or cancellation is disabled. */
void pthread_testcancel(void);

/* The control object must start as PTHREAD_ONCE_INIT and be shared by all callers. Those that
   arrive while the routine runs wait until it has finished. */
int pthread_once(pthread_once_t *, void (*)(void));

/* The key is shared by the whole process, but each thread has its own value, null at first. The
   destructor runs at thread exit for a value that is not null. */
int pthread_key_create(pthread_key_t *, void (*)(void *)) __KEST_NOEXCEPT;
/* Runs no destructors, so the program must free the values still stored under the key. */
int pthread_key_delete(pthread_key_t) __KEST_NOEXCEPT;
/* Gives null both for a value never set and for a stored null. */
void *pthread_getspecific(pthread_key_t) __KEST_NOEXCEPT;
int pthread_setspecific(pthread_key_t, const void *) __KEST_NOEXCEPT;

int pthread_getschedparam(pthread_t, int *__KEST_RESTRICT, struct sched_param *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_setschedparam(pthread_t, int, const struct sched_param *) __KEST_NOEXCEPT;
/* Changes the priority alone and leaves the scheduling policy as it is. */
int pthread_setschedprio(pthread_t, int) __KEST_NOEXCEPT;
int pthread_getcpuclockid(pthread_t, __kest_clockid_t *) __KEST_NOEXCEPT;
/* Signal 0 sends nothing and only performs the error checks. A signal whose action is to terminate
   or stop still affects the whole process. */
int pthread_kill(pthread_t, int) __KEST_NOEXCEPT;

#if __KEST_XOPEN
int pthread_getconcurrency(void) __KEST_NOEXCEPT;
/* Only a hint about the wanted level of concurrency; 0 leaves it to the implementation. */
int pthread_setconcurrency(int) __KEST_NOEXCEPT;
#endif

/* ---- Thread attributes ---------------------------------------------- */

int pthread_attr_init(pthread_attr_t *) __KEST_NOEXCEPT;
int pthread_attr_destroy(pthread_attr_t *) __KEST_NOEXCEPT;
int pthread_attr_getdetachstate(const pthread_attr_t *, int *) __KEST_NOEXCEPT;
/* Takes PTHREAD_CREATE_JOINABLE or PTHREAD_CREATE_DETACHED. Creating a thread detached avoids the
   window between pthread_create and pthread_detach. */
int pthread_attr_setdetachstate(pthread_attr_t *, int) __KEST_NOEXCEPT;
int pthread_attr_getguardsize(const pthread_attr_t *__KEST_RESTRICT, size_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Sets the protected area at the end of the stack that catches overflow. It has no effect on a
   stack supplied through pthread_attr_setstack. */
int pthread_attr_setguardsize(pthread_attr_t *, size_t) __KEST_NOEXCEPT;
int pthread_attr_getinheritsched(const pthread_attr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Policy and priority set in the attributes count only with PTHREAD_EXPLICIT_SCHED; otherwise the
   new thread takes those of its creator. */
int pthread_attr_setinheritsched(pthread_attr_t *, int) __KEST_NOEXCEPT;
int pthread_attr_getschedparam(const pthread_attr_t *__KEST_RESTRICT,
                               struct sched_param *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_attr_setschedparam(pthread_attr_t *__KEST_RESTRICT,
                               const struct sched_param *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_attr_getschedpolicy(const pthread_attr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_attr_setschedpolicy(pthread_attr_t *, int) __KEST_NOEXCEPT;
int pthread_attr_getscope(const pthread_attr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_attr_setscope(pthread_attr_t *, int) __KEST_NOEXCEPT;
int pthread_attr_getstack(const pthread_attr_t *__KEST_RESTRICT, void **__KEST_RESTRICT,
                          size_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The address is the lowest byte of the region, even though the stack grows downwards. The caller
   owns the memory and must keep it until the thread has ended. */
int pthread_attr_setstack(pthread_attr_t *, void *, size_t) __KEST_NOEXCEPT;
int pthread_attr_getstacksize(const pthread_attr_t *__KEST_RESTRICT, size_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* A size below PTHREAD_STACK_MIN is refused with EINVAL. */
int pthread_attr_setstacksize(pthread_attr_t *, size_t) __KEST_NOEXCEPT;

/* ---- Mutexes -------------------------------------------------------- */

int pthread_mutex_init(pthread_mutex_t *__KEST_RESTRICT, const pthread_mutexattr_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The mutex must be unlocked, with no thread about to use it. */
int pthread_mutex_destroy(pthread_mutex_t *) __KEST_NOEXCEPT;
/* Locking again from the owning thread deadlocks a normal mutex, returns EDEADLK for an
   error-checking one and raises the count of a recursive one. A robust mutex returns EOWNERDEAD
   when its owner died; the lock is then held all the same. */
int pthread_mutex_lock(pthread_mutex_t *) __KEST_NOEXCEPT;
/* Returns EBUSY at once when the mutex is held. */
int pthread_mutex_trylock(pthread_mutex_t *) __KEST_NOEXCEPT;
/* The time is an absolute moment on CLOCK_REALTIME, not a duration: to wait two seconds, read the
   clock and add 2 to tv_sec. */
int pthread_mutex_timedlock(pthread_mutex_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* As the timed lock, but measured on the given clock; CLOCK_MONOTONIC is not disturbed when the
   system time is set. */
int pthread_mutex_clocklock(pthread_mutex_t *__KEST_RESTRICT, __kest_clockid_t,
                            const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* A recursive mutex becomes free only after as many unlocks as locks. */
int pthread_mutex_unlock(pthread_mutex_t *) __KEST_NOEXCEPT;
/* Called after EOWNERDEAD, once the protected data has been repaired and before the unlock.
   Unlocking without it makes later locks fail with ENOTRECOVERABLE. */
int pthread_mutex_consistent(pthread_mutex_t *) __KEST_NOEXCEPT;
int pthread_mutex_getprioceiling(const pthread_mutex_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Locks the mutex for the change and stores the previous ceiling through the last argument. */
int pthread_mutex_setprioceiling(pthread_mutex_t *__KEST_RESTRICT, int, int *__KEST_RESTRICT) __KEST_NOEXCEPT;

int pthread_mutexattr_init(pthread_mutexattr_t *) __KEST_NOEXCEPT;
int pthread_mutexattr_destroy(pthread_mutexattr_t *) __KEST_NOEXCEPT;
int pthread_mutexattr_gettype(const pthread_mutexattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_mutexattr_settype(pthread_mutexattr_t *, int) __KEST_NOEXCEPT;
int pthread_mutexattr_getrobust(const pthread_mutexattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_mutexattr_setrobust(pthread_mutexattr_t *, int) __KEST_NOEXCEPT;
int pthread_mutexattr_getprotocol(const pthread_mutexattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_mutexattr_setprotocol(pthread_mutexattr_t *, int) __KEST_NOEXCEPT;
int pthread_mutexattr_getpshared(const pthread_mutexattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* A shared mutex must also lie in memory that the processes share. */
int pthread_mutexattr_setpshared(pthread_mutexattr_t *, int) __KEST_NOEXCEPT;

/* ---- Condition variables -------------------------------------------- */

int pthread_cond_init(pthread_cond_t *__KEST_RESTRICT, const pthread_condattr_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_cond_destroy(pthread_cond_t *) __KEST_NOEXCEPT;
/* Releases the mutex and starts waiting as one step, then holds the mutex again on return. Wakeups
   can occur without a signal, so the condition belongs in a loop. A thread cancelled here regains
   the mutex before its cleanup handlers run, so a handler has to unlock it. */
int pthread_cond_wait(pthread_cond_t *__KEST_RESTRICT, pthread_mutex_t *__KEST_RESTRICT);
/* Takes an absolute time on the clock chosen by pthread_condattr_setclock, CLOCK_REALTIME by
   default. The mutex is held again after ETIMEDOUT too. */
int pthread_cond_timedwait(pthread_cond_t *__KEST_RESTRICT, pthread_mutex_t *__KEST_RESTRICT,
                           const struct timespec *__KEST_RESTRICT);
/* Names the clock for this one wait, whatever the attributes chose. */
int pthread_cond_clockwait(pthread_cond_t *__KEST_RESTRICT, pthread_mutex_t *__KEST_RESTRICT, __kest_clockid_t,
                           const struct timespec *__KEST_RESTRICT);
/* Wakes at least one waiter. With none waiting the signal is lost, so the state itself must be
   recorded under the mutex. */
int pthread_cond_signal(pthread_cond_t *) __KEST_NOEXCEPT;
/* Needed when waiters look for different conditions, or when one change lets several proceed. */
int pthread_cond_broadcast(pthread_cond_t *) __KEST_NOEXCEPT;

int pthread_condattr_init(pthread_condattr_t *) __KEST_NOEXCEPT;
int pthread_condattr_destroy(pthread_condattr_t *) __KEST_NOEXCEPT;
int pthread_condattr_getclock(const pthread_condattr_t *__KEST_RESTRICT,
                              __kest_clockid_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_condattr_setclock(pthread_condattr_t *, __kest_clockid_t) __KEST_NOEXCEPT;
int pthread_condattr_getpshared(const pthread_condattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_condattr_setpshared(pthread_condattr_t *, int) __KEST_NOEXCEPT;

/* ---- Read-write locks ----------------------------------------------- */

int pthread_rwlock_init(pthread_rwlock_t *__KEST_RESTRICT, const pthread_rwlockattr_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_rwlock_destroy(pthread_rwlock_t *) __KEST_NOEXCEPT;
/* Several readers can hold the lock together, and a thread may hold several read locks, each
   needing its own unlock. */
int pthread_rwlock_rdlock(pthread_rwlock_t *) __KEST_NOEXCEPT;
int pthread_rwlock_tryrdlock(pthread_rwlock_t *) __KEST_NOEXCEPT;
int pthread_rwlock_timedrdlock(pthread_rwlock_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_rwlock_clockrdlock(pthread_rwlock_t *__KEST_RESTRICT, __kest_clockid_t,
                               const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Excludes readers and writers alike. A thread that holds the read lock must release it first, as
   there is no upgrade. */
int pthread_rwlock_wrlock(pthread_rwlock_t *) __KEST_NOEXCEPT;
int pthread_rwlock_trywrlock(pthread_rwlock_t *) __KEST_NOEXCEPT;
int pthread_rwlock_timedwrlock(pthread_rwlock_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_rwlock_clockwrlock(pthread_rwlock_t *__KEST_RESTRICT, __kest_clockid_t,
                               const struct timespec *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Serves both kinds of lock. */
int pthread_rwlock_unlock(pthread_rwlock_t *) __KEST_NOEXCEPT;

int pthread_rwlockattr_init(pthread_rwlockattr_t *) __KEST_NOEXCEPT;
int pthread_rwlockattr_destroy(pthread_rwlockattr_t *) __KEST_NOEXCEPT;
int pthread_rwlockattr_getpshared(const pthread_rwlockattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_rwlockattr_setpshared(pthread_rwlockattr_t *, int) __KEST_NOEXCEPT;

/* ---- Barriers ------------------------------------------------------- */

int pthread_barrier_init(pthread_barrier_t *__KEST_RESTRICT, const pthread_barrierattr_t *__KEST_RESTRICT,
                         unsigned) __KEST_NOEXCEPT;
int pthread_barrier_destroy(pthread_barrier_t *) __KEST_NOEXCEPT;
/* Blocks until the count given at initialisation has arrived. One thread then receives
   PTHREAD_BARRIER_SERIAL_THREAD and the others 0, so a nonzero result is not necessarily an error.
   The barrier is then ready for another round. */
int pthread_barrier_wait(pthread_barrier_t *) __KEST_NOEXCEPT;

int pthread_barrierattr_init(pthread_barrierattr_t *) __KEST_NOEXCEPT;
int pthread_barrierattr_destroy(pthread_barrierattr_t *) __KEST_NOEXCEPT;
int pthread_barrierattr_getpshared(const pthread_barrierattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int pthread_barrierattr_setpshared(pthread_barrierattr_t *, int) __KEST_NOEXCEPT;

/* ---- Spin locks ----------------------------------------------------- */

int pthread_spin_init(pthread_spinlock_t *, int) __KEST_NOEXCEPT;
int pthread_spin_destroy(pthread_spinlock_t *) __KEST_NOEXCEPT;
/* Waits by spinning rather than sleeping, so it suits very short sections; taking it twice in one
   thread deadlocks. */
int pthread_spin_lock(pthread_spinlock_t *) __KEST_NOEXCEPT;
int pthread_spin_trylock(pthread_spinlock_t *) __KEST_NOEXCEPT;
int pthread_spin_unlock(pthread_spinlock_t *) __KEST_NOEXCEPT;

/* ---- Fork handlers -------------------------------------------------- */

int pthread_atfork(void (*)(void), void (*)(void), void (*)(void)) __KEST_NOEXCEPT;

/* ---- GNU extensions ------------------------------------------------- */

#if __KEST_GNU
int pthread_tryjoin_np(pthread_t, void **) __KEST_NOEXCEPT;
/* Takes an absolute time. After ETIMEDOUT the thread is still joinable. */
int pthread_timedjoin_np(pthread_t, void **, const struct timespec *);
/* Fills the attributes from a running thread, including its actual stack; pass them to
   pthread_attr_destroy when done. */
int pthread_getattr_np(pthread_t, pthread_attr_t *) __KEST_NOEXCEPT;
int pthread_getattr_default_np(pthread_attr_t *) __KEST_NOEXCEPT;
int pthread_setattr_default_np(const pthread_attr_t *) __KEST_NOEXCEPT;
int pthread_getname_np(pthread_t, char *, size_t) __KEST_NOEXCEPT;
/* Linux limits the name to 16 bytes with its null; a longer one fails with ERANGE. */
int pthread_setname_np(pthread_t, const char *) __KEST_NOEXCEPT;
/* The size is that of the CPU set in bytes, not a number of CPUs. */
int pthread_getaffinity_np(pthread_t, size_t, cpu_set_t *) __KEST_NOEXCEPT;
int pthread_setaffinity_np(pthread_t, size_t, const cpu_set_t *) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _PTHREAD_H */
