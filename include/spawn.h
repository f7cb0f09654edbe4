/* <spawn.h>: creating processes with posix_spawn. */
#ifndef _SPAWN_H
#define _SPAWN_H

#include <features.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_mode_t
#define __KEST_NEED_sigset_t
#include <bits/kest_types.h>
#include <sched.h>

/* Declares process creation in a single call, steered by two optional objects. The attributes
   object holds settings for the child, and the file actions object holds a list of descriptor
   operations carried out in the child before the new program starts. Both are initialised first,
   filled by the setters and add functions, passed to posix_spawn or posix_spawnp, and destroyed
   afterwards. */
__KEST_BEGIN_DECLS

#define POSIX_SPAWN_RESETIDS 1
#define POSIX_SPAWN_SETPGROUP 2
#define POSIX_SPAWN_SETSIGDEF 4
#define POSIX_SPAWN_SETSIGMASK 8
#define POSIX_SPAWN_SETSCHEDPARAM 16
#define POSIX_SPAWN_SETSCHEDULER 32
#if __KEST_DEFAULT
# define POSIX_SPAWN_USEVFORK 64
# define POSIX_SPAWN_SETSID 128
#endif

/* 336 bytes; all zeros is the initial state. */
typedef struct {
    /* Selects which of the other fields apply; a stored group, mask or priority has no effect
       until its POSIX_SPAWN_SET bit is set here. */
    int __flags;
    pid_t __pgroup;
    sigset_t __sigdefault;
    sigset_t __sigmask;
    int __priority;
    int __policy;
    int (*__exec)(const char *, char *const *, char *const *);
    /* With 128-byte signal sets the fields above take 280 bytes, and 280 + 56 = 336. */
    char __pad[56];
} posix_spawnattr_t;

/* 80 bytes; the second word heads the list of actions. */
typedef struct {
    /* Eight bytes that put the pointer at offset 8; with the tail the size is 8 + 8 + 64 = 80. */
    int __unused1[2];
    void *__actions;
    int __unused2[16];
} posix_spawn_file_actions_t;

/* Returns an error number rather than setting errno. The first argument receives the child's pid. */
int posix_spawn(pid_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, const posix_spawn_file_actions_t *,
                const posix_spawnattr_t *__KEST_RESTRICT, char *const *__KEST_RESTRICT,
                char *const *__KEST_RESTRICT);
/* Differs in searching PATH when the file name contains no slash. */
int posix_spawnp(pid_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, const posix_spawn_file_actions_t *,
                 const posix_spawnattr_t *__KEST_RESTRICT, char *const *__KEST_RESTRICT,
                 char *const *__KEST_RESTRICT);

int posix_spawnattr_init(posix_spawnattr_t *) __KEST_NOEXCEPT;
int posix_spawnattr_destroy(posix_spawnattr_t *) __KEST_NOEXCEPT;
int posix_spawnattr_getflags(const posix_spawnattr_t *__KEST_RESTRICT, short *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* Flags travel as short though the field is int; the largest defined here, 128, fits. */
int posix_spawnattr_setflags(posix_spawnattr_t *, short) __KEST_NOEXCEPT;
int posix_spawnattr_getpgroup(const posix_spawnattr_t *__KEST_RESTRICT, pid_t *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* A group of 0 makes the child the leader of a new group. */
int posix_spawnattr_setpgroup(posix_spawnattr_t *, pid_t) __KEST_NOEXCEPT;
int posix_spawnattr_getsigdefault(const posix_spawnattr_t *__KEST_RESTRICT, sigset_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_setsigdefault(posix_spawnattr_t *__KEST_RESTRICT, const sigset_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_getsigmask(const posix_spawnattr_t *__KEST_RESTRICT, sigset_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_setsigmask(posix_spawnattr_t *__KEST_RESTRICT, const sigset_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_getschedparam(const posix_spawnattr_t *__KEST_RESTRICT, struct sched_param *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_setschedparam(posix_spawnattr_t *__KEST_RESTRICT, const struct sched_param *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
int posix_spawnattr_getschedpolicy(const posix_spawnattr_t *__KEST_RESTRICT, int *__KEST_RESTRICT) __KEST_NOEXCEPT;
int posix_spawnattr_setschedpolicy(posix_spawnattr_t *, int) __KEST_NOEXCEPT;

int posix_spawn_file_actions_init(posix_spawn_file_actions_t *) __KEST_NOEXCEPT;
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t *) __KEST_NOEXCEPT;
/* Actions run in the order they were added, so a descriptor to be duplicated must have its adddup2
   before its addclose. */
int posix_spawn_file_actions_addclose(posix_spawn_file_actions_t *, int) __KEST_NOEXCEPT;
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t *, int, int) __KEST_NOEXCEPT;
int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t *__KEST_RESTRICT, int,
                                     const char *__KEST_RESTRICT, int, mode_t) __KEST_NOEXCEPT;
#if __KEST_DEFAULT
int posix_spawn_file_actions_addchdir_np(posix_spawn_file_actions_t *__KEST_RESTRICT,
                                         const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
int posix_spawn_file_actions_addfchdir_np(posix_spawn_file_actions_t *, int) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _SPAWN_H */
