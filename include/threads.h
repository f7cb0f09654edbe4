/* <threads.h>: C11 threads, over the POSIX thread objects (same layouts). */
#ifndef _THREADS_H
#define _THREADS_H

#include <features.h>

#define __KEST_NEED_struct_timespec
#include <bits/kest_types.h>

/* Declares the C11 threads, mutexes, condition variables, thread-specific storage and one-time
   calls. The thread, key and once types are the library's own pthread types, while the mutex and
   condition unions repeat the POSIX sizes. Calls that can fail return a thrd_ code and do not set
   errno as their result. */
__KEST_BEGIN_DECLS

enum {
    thrd_success = 0,
    thrd_busy = 1,
    thrd_error = 2,
    thrd_nomem = 3,
    thrd_timedout = 4
};

enum {
    /* Bit values: a recursive mutex with timeouts is mtx_recursive | mtx_timed, or 3. */
    mtx_plain = 0,
    mtx_recursive = 1,
    mtx_timed = 2
};

typedef __kest_pthread_t thrd_t;
typedef __kest_pthread_key_t tss_t;
typedef __kest_pthread_once_t once_flag;
/* Returns int, unlike the void pointer of a POSIX start routine; thrd_join stores that int. */
typedef int (*thrd_start_t)(void *);
typedef void (*tss_dtor_t)(void *);

/* 40 bytes, as pthread_mutex_t. */
typedef union {
    int __i[10];
    volatile int __vi[10];
    /* Five 8-byte pointers match the ten ints and give the union pointer alignment. */
    volatile void *volatile __p[5];
} mtx_t;

/* 48 bytes, as pthread_cond_t. */
typedef union {
    int __i[12];
    volatile int __vi[12];
    void *__p[6];
} cnd_t;

#define ONCE_FLAG_INIT 0
#define TSS_DTOR_ITERATIONS 4

#if !defined(__cplusplus) && __KEST_STDC_VERSION < 202311L
/* Both C23 and C++11 make this word a keyword, so no macro is wanted there. */
# define thread_local _Thread_local
#endif

int thrd_create(thrd_t *, thrd_start_t, void *);
__KEST_NORETURN void thrd_exit(int);
int thrd_join(thrd_t, int *);
int thrd_detach(thrd_t);
thrd_t thrd_current(void) __KEST_NOEXCEPT;
int thrd_equal(thrd_t, thrd_t) __KEST_NOEXCEPT __KEST_CONST;
int thrd_sleep(const struct timespec *, struct timespec *);
void thrd_yield(void) __KEST_NOEXCEPT;

int mtx_init(mtx_t *, int) __KEST_NOEXCEPT;
void mtx_destroy(mtx_t *) __KEST_NOEXCEPT;
int mtx_lock(mtx_t *);
/* The timespec is an absolute TIME_UTC time and not a duration. */
int mtx_timedlock(mtx_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT);
int mtx_trylock(mtx_t *) __KEST_NOEXCEPT;
int mtx_unlock(mtx_t *) __KEST_NOEXCEPT;

int cnd_init(cnd_t *) __KEST_NOEXCEPT;
void cnd_destroy(cnd_t *) __KEST_NOEXCEPT;
int cnd_signal(cnd_t *) __KEST_NOEXCEPT;
int cnd_broadcast(cnd_t *) __KEST_NOEXCEPT;
/* Hold the mutex on entry and test the condition in a loop, as wakeups may be spurious. */
int cnd_wait(cnd_t *, mtx_t *);
int cnd_timedwait(cnd_t *__KEST_RESTRICT, mtx_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT);

int tss_create(tss_t *, tss_dtor_t) __KEST_NOEXCEPT;
void tss_delete(tss_t) __KEST_NOEXCEPT;
void *tss_get(tss_t) __KEST_NOEXCEPT;
int tss_set(tss_t, void *) __KEST_NOEXCEPT;

void call_once(once_flag *, void (*)(void));

__KEST_END_DECLS

#endif /* _THREADS_H */
