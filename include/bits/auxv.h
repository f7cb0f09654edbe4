/*
 * <bits/auxv.h>: the entry types of the auxiliary vector that the kernel
 * passes to a new program (Linux, AArch64 included).  Shared by
 * <sys/auxv.h> and <elf.h>.
 */
#ifndef _BITS_AUXV_H
#define _BITS_AUXV_H

#define AT_NULL 0             /* end of the vector */
#define AT_IGNORE 1           /* entry to be ignored */
#define AT_EXECFD 2           /* descriptor of the program file */
#define AT_PHDR 3             /* program headers of the program */
#define AT_PHENT 4            /* size of one program header */
#define AT_PHNUM 5            /* number of program headers */
#define AT_PAGESZ 6           /* page size */
#define AT_BASE 7             /* load address of the interpreter */
#define AT_FLAGS 8            /* flags */
#define AT_ENTRY 9            /* entry point of the program */
#define AT_NOTELF 10          /* program is not ELF */
#define AT_UID 11             /* real user ID */
#define AT_EUID 12            /* effective user ID */
#define AT_GID 13             /* real group ID */
#define AT_EGID 14            /* effective group ID */
#define AT_PLATFORM 15        /* string naming the processor */
#define AT_HWCAP 16           /* processor capability bits */
#define AT_CLKTCK 17          /* frequency of times() */
#define AT_SECURE 23          /* nonzero: run with changed privileges */
#define AT_BASE_PLATFORM 24   /* string naming the real platform */
#define AT_RANDOM 25          /* address of 16 random bytes */
#define AT_HWCAP2 26          /* more processor capability bits */
#define AT_RSEQ_FEATURE_SIZE 27 /* size of the rseq feature area */
#define AT_RSEQ_ALIGN 28      /* alignment required for struct rseq */
#define AT_HWCAP3 29          /* more processor capability bits */
#define AT_HWCAP4 30          /* more processor capability bits */
#define AT_EXECFN 31          /* file name the program was run as */
#define AT_SYSINFO 32         /* system-call entry (not used on AArch64) */
#define AT_SYSINFO_EHDR 33    /* address of the vDSO's ELF header */
#define AT_MINSIGSTKSZ 51     /* minimal stack for signal delivery */

#endif /* _BITS_AUXV_H */
