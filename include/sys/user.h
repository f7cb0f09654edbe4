/*
 * <sys/user.h>: the AArch64 register sets as the kernel's ptrace requests
 * (PTRACE_GETREGSET with NT_PRSTATUS and NT_FPREGSET) and core files
 * present them.
 */
#ifndef _SYS_USER_H
#define _SYS_USER_H

#include <features.h>

__KEST_BEGIN_DECLS

struct user_regs_struct {
    __KEST_EXTENSION unsigned long long regs[31];
    __KEST_EXTENSION unsigned long long sp;
    __KEST_EXTENSION unsigned long long pc;
    __KEST_EXTENSION unsigned long long pstate;
};

struct user_fpsimd_struct {
    __KEST_EXTENSION __uint128_t vregs[32];
    unsigned int fpsr;
    unsigned int fpcr;
    unsigned int __reserved[2];
};

__KEST_END_DECLS

#endif /* _SYS_USER_H */
