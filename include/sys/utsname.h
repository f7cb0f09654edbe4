/* <sys/utsname.h>: the system's name. */
#ifndef _SYS_UTSNAME_H
#define _SYS_UTSNAME_H

#include <features.h>

/* Declares uname, which fills a caller-owned structure with NUL-terminated strings. */
__KEST_BEGIN_DECLS

#if __KEST_DEFAULT
# define _UTSNAME_LENGTH 65
#endif

struct utsname {
    char sysname[65];
    char nodename[65];
    char release[65];
    char version[65];
    char machine[65];
#if __KEST_GNU
    char domainname[65];
#else
    /* The reserved name keeps the size at 6 * 65 = 390 bytes in both modes. */
    char __domainname[65];
#endif
};

int uname(struct utsname *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_UTSNAME_H */
