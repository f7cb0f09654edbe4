/* <sys/un.h>: Unix-domain socket addresses. */
#ifndef _SYS_UN_H
#define _SYS_UN_H

#include <features.h>

#define __KEST_NEED_sa_family_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

struct sockaddr_un {
    sa_family_t sun_family;
    char sun_path[108];
};

#if __KEST_DEFAULT
/* The length of the address up to the end of the path's text. */
# define SUN_LEN(s) \
    ((unsigned long)(((struct sockaddr_un *)0)->sun_path) + __builtin_strlen((s)->sun_path))
#endif

__KEST_END_DECLS

#endif /* _SYS_UN_H */
