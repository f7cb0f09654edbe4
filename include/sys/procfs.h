/*
 * <sys/procfs.h>: the records of an ELF core file's notes (NT_PRSTATUS,
 * NT_PRPSINFO) and the register-set types debuggers use with them, in the
 * layout the AArch64 kernel writes.
 */
#ifndef _SYS_PROCFS_H
#define _SYS_PROCFS_H

#include <features.h>
#include <sys/user.h>

#define __KEST_NEED_pid_t
#define __KEST_NEED_struct_timeval
#include <bits/kest_types.h>

/* Lays out the process records stored in core-file notes, with the type names debuggers use for
   them. elf_prstatus holds the signal, identity, times and general registers of one thread;
   elf_prpsinfo describes the process. Readers overlay these structs on the note's bytes, so field
   order and widths must stay as they are. */
__KEST_BEGIN_DECLS

typedef unsigned long elf_greg_t;
/* Derived from user_regs_struct, so the array covers exactly that record in units of elf_greg_t. */
#define ELF_NGREG (sizeof(struct user_regs_struct) / sizeof(elf_greg_t))
typedef elf_greg_t elf_gregset_t[ELF_NGREG];
typedef struct user_fpsimd_struct elf_fpregset_t;

struct elf_siginfo {
    int si_signo;
    int si_code;
    int si_errno;
};

struct elf_prstatus {
    struct elf_siginfo pr_info;
    short int pr_cursig;
    unsigned long int pr_sigpend;
    unsigned long int pr_sighold;
    pid_t pr_pid;
    pid_t pr_ppid;
    pid_t pr_pgrp;
    pid_t pr_sid;
    struct timeval pr_utime;
    struct timeval pr_stime;
    struct timeval pr_cutime;
    struct timeval pr_cstime;
    elf_gregset_t pr_reg;
    /* Nonzero when the floating-point registers were saved too; they travel in a separate note. */
    int pr_fpvalid;
};

#define ELF_PRARGSZ 80

struct elf_prpsinfo {
    char pr_state;
    char pr_sname;
    char pr_zomb;
    char pr_nice;
    unsigned long int pr_flag;
    unsigned int pr_uid;
    unsigned int pr_gid;
    int pr_pid;
    int pr_ppid;
    int pr_pgrp;
    int pr_sid;
    char pr_fname[16];
    /* Longer command lines are cut to fit these 80 bytes. */
    char pr_psargs[ELF_PRARGSZ];
};

typedef void *psaddr_t;
typedef elf_gregset_t prgregset_t;
typedef elf_fpregset_t prfpregset_t;
typedef pid_t lwpid_t;
typedef struct elf_prstatus prstatus_t;
typedef struct elf_prpsinfo prpsinfo_t;

__KEST_END_DECLS

#endif /* _SYS_PROCFS_H */
