/* <link.h>: the loaded-module records a program and its debugger can read,
   and dl_iterate_phdr. */
#ifndef _LINK_H
#define _LINK_H

#include <features.h>
#include <elf.h>
#include <dlfcn.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

/* The ELF records of this library's class: ElfW(Phdr) is Elf64_Phdr. */
#define __ELF_NATIVE_CLASS 64
#define ElfW(type) Elf64_##type
#define ELFW(name) ELF64_##name

/* One loaded module, as the handles of dlopen and RTLD_DI_LINKMAP give
   it; the list runs in load order, the program first. */
struct link_map {
    ElfW(Addr) l_addr;       /* load bias: run-time minus link-time address */
    char *l_name;            /* path of the module */
    ElfW(Dyn) *l_ld;         /* its dynamic section */
    struct link_map *l_next;
    struct link_map *l_prev;
};

/* The debugger rendezvous, found through the program's DT_DEBUG entry;
   r_brk is called after every change of r_state. */
struct r_debug {
    int r_version;
    struct link_map *r_map;
    ElfW(Addr) r_brk;
    enum { RT_CONSISTENT, RT_ADD, RT_DELETE } r_state;
    ElfW(Addr) r_ldbase;
};

/* What dl_iterate_phdr reports of each module (64 bytes). */
struct dl_phdr_info {
    ElfW(Addr) dlpi_addr;        /* load bias */
    const char *dlpi_name;       /* path of the module */
    const ElfW(Phdr) *dlpi_phdr; /* its program headers */
    ElfW(Half) dlpi_phnum;
    unsigned long dlpi_adds;     /* modules ever loaded: changes when one is */
    unsigned long dlpi_subs;     /* modules ever unloaded (none are) */
    size_t dlpi_tls_modid;       /* TLS module ID, 0 without TLS */
    void *dlpi_tls_data;         /* the calling thread's TLS block, or null */
};

/* Calls the function for each loaded module, in load order, until it
   returns nonzero; returns that value, or 0. */
int dl_iterate_phdr(int (*)(struct dl_phdr_info *, size_t, void *), void *);

__KEST_END_DECLS

#endif /* _LINK_H */
