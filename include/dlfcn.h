/* <dlfcn.h>: loading shared objects while the program runs. */
#ifndef _DLFCN_H
#define _DLFCN_H

#include <features.h>

__KEST_BEGIN_DECLS

/* Modes of dlopen.  Nothing is ever unloaded, so RTLD_NODELETE changes
   nothing; other bits are ignored. */
#define RTLD_LAZY 1      /* unresolved function references may wait */
#define RTLD_NOW 2       /* every reference resolved before dlopen returns */
#define RTLD_NOLOAD 4    /* only a module that is already loaded */
#define RTLD_NODELETE 4096
#define RTLD_GLOBAL 256  /* the module joins the global scope */
#define RTLD_LOCAL 0

#if __KEST_GNU || __KEST_DEFAULT
/* Pseudo-handles of dlsym: the global scope, and the modules loaded
   after the caller's. */
#define RTLD_DEFAULT ((void *)0)
#define RTLD_NEXT ((void *)-1)

/* Requests of dlinfo. */
#define RTLD_DI_LINKMAP 2 /* the module's struct link_map * */
#endif

void *dlopen(const char *, int);
void *dlsym(void *__KEST_RESTRICT, const char *__KEST_RESTRICT) __KEST_NOEXCEPT;
int dlclose(void *) __KEST_NOEXCEPT;
char *dlerror(void) __KEST_NOEXCEPT;

#if __KEST_GNU || __KEST_DEFAULT
/* What dladdr tells about an address. */
typedef struct {
    const char *dli_fname; /* path of the module */
    void *dli_fbase;       /* where the module is mapped */
    const char *dli_sname; /* nearest symbol at or below the address, or null */
    void *dli_saddr;       /* its address, or null */
} Dl_info;
typedef Dl_info Dl_info_t;

int dladdr(const void *, Dl_info *) __KEST_NOEXCEPT;
int dlinfo(void *__KEST_RESTRICT, int, void *__KEST_RESTRICT) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _DLFCN_H */
