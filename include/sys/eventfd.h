/* <sys/eventfd.h>: event counters as descriptors. */
#ifndef _SYS_EVENTFD_H
#define _SYS_EVENTFD_H

#include <features.h>

#define __KEST_NEED_uint64_t
#include <bits/kest_types.h>

/* Declares eventfd and helpers that read and write its 64-bit counter. */
__KEST_BEGIN_DECLS

typedef uint64_t eventfd_t;

/* Makes each read take 1 from the counter instead of returning and clearing it all. */
#define EFD_SEMAPHORE 1
#define EFD_CLOEXEC 02000000
#define EFD_NONBLOCK 04000

int eventfd(unsigned int, int) __KEST_NOEXCEPT;
int eventfd_read(int, eventfd_t *);
int eventfd_write(int, eventfd_t);

__KEST_END_DECLS

#endif /* _SYS_EVENTFD_H */
