/* <arpa/inet.h>: Internet address conversion. */
#ifndef _ARPA_INET_H
#define _ARPA_INET_H

#include <features.h>
#include <netinet/in.h>

/* Declares the conversions between Internet addresses and their text form; the older helpers are
   added only under __KEST_DEFAULT. */
__KEST_BEGIN_DECLS

in_addr_t inet_addr(const char *) __KEST_NOEXCEPT;
char *inet_ntoa(struct in_addr) __KEST_NOEXCEPT;
int inet_pton(int, const char *__KEST_RESTRICT, void *__KEST_RESTRICT) __KEST_NOEXCEPT;
/* The text goes into the caller's buffer, whose size is the last argument; inet_ntoa takes no such
   buffer. */
const char *inet_ntop(int, const void *__KEST_RESTRICT, char *__KEST_RESTRICT, socklen_t) __KEST_NOEXCEPT;

#if __KEST_DEFAULT
int inet_aton(const char *, struct in_addr *) __KEST_NOEXCEPT;
in_addr_t inet_network(const char *) __KEST_NOEXCEPT;
struct in_addr inet_makeaddr(in_addr_t, in_addr_t) __KEST_NOEXCEPT;
in_addr_t inet_lnaof(struct in_addr) __KEST_NOEXCEPT;
in_addr_t inet_netof(struct in_addr) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _ARPA_INET_H */
