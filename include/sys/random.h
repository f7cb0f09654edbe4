/* <sys/random.h>: random bytes from the kernel. */
#ifndef _SYS_RANDOM_H
#define _SYS_RANDOM_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#include <bits/kest_types.h>

/* Declares getrandom, whose GRND_ bits adjust blocking and source; large requests can return fewer
   bytes than asked. */
__KEST_BEGIN_DECLS

#define GRND_NONBLOCK 0x0001
#define GRND_RANDOM 0x0002
#define GRND_INSECURE 0x0004

ssize_t getrandom(void *, size_t, unsigned int);

__KEST_END_DECLS

#endif /* _SYS_RANDOM_H */
