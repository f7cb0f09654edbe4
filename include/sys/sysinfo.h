/* <sys/sysinfo.h>: system statistics and processor and memory counts. */
#ifndef _SYS_SYSINFO_H
#define _SYS_SYSINFO_H

#include <features.h>

/* sysinfo fills one kernel record with uptime, load and memory figures, while the get_ functions
   each return a single count. */
__KEST_BEGIN_DECLS

#define SI_LOAD_SHIFT 16

/* The kernel's record: 112 bytes. */
struct sysinfo {
    long uptime;
    /* Fixed-point values with SI_LOAD_SHIFT fraction bits: 98304 / 65536 is a load of 1.5. */
    unsigned long loads[3];
    unsigned long totalram;
    unsigned long freeram;
    unsigned long sharedram;
    unsigned long bufferram;
    unsigned long totalswap;
    unsigned long freeswap;
    unsigned short procs;
    unsigned short pad;
    unsigned long totalhigh;
    unsigned long freehigh;
    /* Size in bytes of the unit of the memory and swap fields; multiply by it. */
    unsigned int mem_unit;
};

int sysinfo(struct sysinfo *) __KEST_NOEXCEPT;
int get_nprocs_conf(void) __KEST_NOEXCEPT;
int get_nprocs(void) __KEST_NOEXCEPT;
long get_phys_pages(void) __KEST_NOEXCEPT;
long get_avphys_pages(void) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_SYSINFO_H */
