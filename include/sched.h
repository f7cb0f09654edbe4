/* <sched.h>: execution scheduling. */
#ifndef _SCHED_H
#define _SCHED_H

#include <features.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_time_t
#define __KEST_NEED_struct_timespec
#if __KEST_GNU
# define __KEST_NEED_size_t
#endif
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* ---- Policies ------------------------------------------------------- */

#define SCHED_OTHER 0
#define SCHED_FIFO 1
#define SCHED_RR 2
#if __KEST_DEFAULT
# define SCHED_BATCH 3
# define SCHED_IDLE 5
# define SCHED_DEADLINE 6
# define SCHED_RESET_ON_FORK 0x40000000
#endif

struct sched_param {
    int sched_priority;
};

/* ---- POSIX ---------------------------------------------------------- */

int sched_get_priority_max(int) __KEST_NOEXCEPT;
int sched_get_priority_min(int) __KEST_NOEXCEPT;
int sched_getparam(__kest_pid_t, struct sched_param *) __KEST_NOEXCEPT;
/* On Linux the result can carry SCHED_RESET_ON_FORK ORed into the policy, so mask that bit off
   before comparing. */
int sched_getscheduler(__kest_pid_t) __KEST_NOEXCEPT;
int sched_rr_get_interval(__kest_pid_t, struct timespec *) __KEST_NOEXCEPT;
int sched_setparam(__kest_pid_t, const struct sched_param *) __KEST_NOEXCEPT;
int sched_setscheduler(__kest_pid_t, int, const struct sched_param *) __KEST_NOEXCEPT;
int sched_yield(void) __KEST_NOEXCEPT;

/* ---- GNU: processor sets -------------------------------------------- */

#if __KEST_GNU

#define CSIGNAL 0x000000ff
/* Lies inside the CSIGNAL mask, the byte where clone takes the child's exit signal, so it cannot
   be requested through clone; unshare accepts it. */
#define CLONE_NEWTIME 0x00000080
#define CLONE_VM 0x00000100
#define CLONE_FS 0x00000200
#define CLONE_FILES 0x00000400
/* Linux refuses this flag without CLONE_VM, and CLONE_THREAD without this one. */
#define CLONE_SIGHAND 0x00000800
#define CLONE_PIDFD 0x00001000
#define CLONE_PTRACE 0x00002000
#define CLONE_VFORK 0x00004000
#define CLONE_PARENT 0x00008000
#define CLONE_THREAD 0x00010000
#define CLONE_NEWNS 0x00020000
#define CLONE_SYSVSEM 0x00040000
#define CLONE_SETTLS 0x00080000
#define CLONE_PARENT_SETTID 0x00100000
#define CLONE_CHILD_CLEARTID 0x00200000
#define CLONE_DETACHED 0x00400000
#define CLONE_UNTRACED 0x00800000
#define CLONE_CHILD_SETTID 0x01000000
#define CLONE_NEWCGROUP 0x02000000
#define CLONE_NEWUTS 0x04000000
#define CLONE_NEWIPC 0x08000000
#define CLONE_NEWUSER 0x10000000
#define CLONE_NEWPID 0x20000000
#define CLONE_NEWNET 0x40000000
#define CLONE_IO 0x80000000

/* A set of processors: bit n of the array stands for processor n. The
   _S forms work on sets of any byte size; the others on cpu_set_t. */
#define CPU_SETSIZE 1024
#define __KEST_CPU_WORD_BITS (8 * sizeof(unsigned long))

typedef struct {
    /* 16 words of 64 bits or 32 words of 32 bits: 128 bytes either way. */
    unsigned long __bits[CPU_SETSIZE / (8 * sizeof(unsigned long))];
} cpu_set_t;

int __sched_cpucount(size_t, const cpu_set_t *) __KEST_NOEXCEPT;
int sched_getaffinity(__kest_pid_t, size_t, cpu_set_t *) __KEST_NOEXCEPT;
int sched_setaffinity(__kest_pid_t, size_t, const cpu_set_t *) __KEST_NOEXCEPT;
int sched_getcpu(void) __KEST_NOEXCEPT;
/* The second argument is the child's stack. Where stacks grow downwards it must point to the top
   end of the memory, not to its start. */
int clone(int (*)(void *), void *, int, void *, ...) __KEST_NOEXCEPT;
int unshare(int) __KEST_NOEXCEPT;
int setns(int, int) __KEST_NOEXCEPT;

/* With 64-bit words, processor 70 is in word 70 / 64 = 1 under mask 1UL << 6. The index is not
   checked here; the _S macros test it first. */
#define __KEST_CPU_WORD(i, set) (((unsigned long *)(set))[(i) / __KEST_CPU_WORD_BITS])
#define __KEST_CPU_MASK(i) (1UL << ((i) % __KEST_CPU_WORD_BITS))

/* Rounds up to whole words, the unit the loops below work in: with 64-bit words, 65 processors
   give (65 + 63) / 64 = 2 words, or 16 bytes. */
#define CPU_ALLOC_SIZE(count) \
    ((((size_t)(count) + __KEST_CPU_WORD_BITS - 1) / __KEST_CPU_WORD_BITS) * sizeof(unsigned long))

/* The size is in bytes and should be a multiple of the word size, as the division drops a partial
   last word. */
#define CPU_ZERO_S(size, set)                                              \
    do {                                                                   \
        size_t __kest_i;                                                   \
        for (__kest_i = 0; __kest_i < (size) / sizeof(unsigned long); __kest_i++) \
            ((unsigned long *)(set))[__kest_i] = 0;                        \
    } while (0)
/* For 128 bytes, index 1023 passes (127 < 128) while 1024 does nothing and yields 0. The cast
   turns a negative index into a huge one, which fails too. The index is expanded three times, so
   it must have no side effects. */
#define CPU_SET_S(i, size, set) \
    ((size_t)(i) / 8 < (size) ? (__KEST_CPU_WORD(i, set) |= __KEST_CPU_MASK(i)) : 0)
#define CPU_CLR_S(i, size, set) \
    ((size_t)(i) / 8 < (size) ? (__KEST_CPU_WORD(i, set) &= ~__KEST_CPU_MASK(i)) : 0)
/* Comparing with 0 gives a plain 0 or 1; the raw masked word could lose a high bit when stored in
   an int. */
#define CPU_ISSET_S(i, size, set) \
    ((size_t)(i) / 8 < (size) ? (__KEST_CPU_WORD(i, set) & __KEST_CPU_MASK(i)) != 0 : 0)
#define CPU_COUNT_S(size, set) __sched_cpucount((size), (set))

/* The operator arrives as a macro argument. Each word is read from both operands before it is
   stored, so dest may be the same set as a or b. */
#define __KEST_CPU_LOGIC_S(size, dest, a, b, op)                           \
    do {                                                                   \
        size_t __kest_i;                                                   \
        for (__kest_i = 0; __kest_i < (size) / sizeof(unsigned long); __kest_i++) \
            ((unsigned long *)(dest))[__kest_i] = ((const unsigned long *)(a))[__kest_i] \
                op ((const unsigned long *)(b))[__kest_i];                 \
    } while (0)
#define CPU_AND_S(size, dest, a, b) __KEST_CPU_LOGIC_S(size, dest, a, b, &)
#define CPU_OR_S(size, dest, a, b) __KEST_CPU_LOGIC_S(size, dest, a, b, |)
#define CPU_XOR_S(size, dest, a, b) __KEST_CPU_LOGIC_S(size, dest, a, b, ^)

/* A function because the early return has to give a value inside an expression, which the do-while
   macros cannot. A size below one word compares nothing and reports equal. */
static __inline__ int __kest_cpu_equal(size_t __size, const cpu_set_t *__a, const cpu_set_t *__b) {
    size_t __i;
    for (__i = 0; __i < __size / sizeof(unsigned long); __i++)
        if (__a->__bits[__i] != __b->__bits[__i]) return 0;
    return 1;
}
#define CPU_EQUAL_S(size, a, b) __kest_cpu_equal((size), (a), (b))

/* The forms without a size fix it at sizeof(cpu_set_t). Given a larger allocated set they reach
   just its first 128 bytes, so such sets need the _S forms. */
#define CPU_ZERO(set) CPU_ZERO_S(sizeof(cpu_set_t), set)
#define CPU_SET(i, set) CPU_SET_S(i, sizeof(cpu_set_t), set)
#define CPU_CLR(i, set) CPU_CLR_S(i, sizeof(cpu_set_t), set)
#define CPU_ISSET(i, set) CPU_ISSET_S(i, sizeof(cpu_set_t), set)
#define CPU_COUNT(set) CPU_COUNT_S(sizeof(cpu_set_t), set)
#define CPU_AND(dest, a, b) CPU_AND_S(sizeof(cpu_set_t), dest, a, b)
#define CPU_OR(dest, a, b) CPU_OR_S(sizeof(cpu_set_t), dest, a, b)
#define CPU_XOR(dest, a, b) CPU_XOR_S(sizeof(cpu_set_t), dest, a, b)
#define CPU_EQUAL(a, b) CPU_EQUAL_S(sizeof(cpu_set_t), a, b)

#endif /* __KEST_GNU */

__KEST_END_DECLS

#endif /* _SCHED_H */
