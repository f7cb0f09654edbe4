/* <sys/klog.h>: the kernel's message buffer. */
#ifndef _SYS_KLOG_H
#define _SYS_KLOG_H

#include <features.h>

__KEST_BEGIN_DECLS

int klogctl(int, char *, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_KLOG_H */
