/* <semaphore.h>: counting semaphores. */
#ifndef _SEMAPHORE_H
#define _SEMAPHORE_H

#include <features.h>

#define __KEST_NEED_time_t
#define __KEST_NEED_clockid_t
#define __KEST_NEED_struct_timespec
#include <bits/kest_types.h>

/* Declares unnamed semaphores, which live in the caller's sem_t between sem_init and sem_destroy,
   and named ones, obtained from sem_open and released with sem_close. */
__KEST_BEGIN_DECLS

/* 32 bytes; the library gives the words their meaning. */
typedef struct {
    volatile int __value[8];
} sem_t;

#define SEM_FAILED ((sem_t *)0)

int sem_init(sem_t *, int, unsigned) __KEST_NOEXCEPT;
int sem_destroy(sem_t *) __KEST_NOEXCEPT;
int sem_getvalue(sem_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int sem_post(sem_t *) __KEST_NOEXCEPT;
/* The waits that can block carry no __KEST_NOEXCEPT, unlike sem_trywait. */
int sem_wait(sem_t *);
int sem_trywait(sem_t *) __KEST_NOEXCEPT;
int sem_timedwait(sem_t *__KEST_RESTRICT, const struct timespec *__KEST_RESTRICT);
int sem_clockwait(sem_t *__KEST_RESTRICT, __kest_clockid_t, const struct timespec *__KEST_RESTRICT);
/* The variable arguments, a mode and an initial value, are needed when the flags include O_CREAT. */
sem_t *sem_open(const char *, int, ...) __KEST_NOEXCEPT;
int sem_close(sem_t *) __KEST_NOEXCEPT;
int sem_unlink(const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SEMAPHORE_H */
