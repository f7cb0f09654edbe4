/* <sys/auxv.h>: access to the auxiliary vector. */
#ifndef _SYS_AUXV_H
#define _SYS_AUXV_H

#include <features.h>
#include <bits/auxv.h>
#include <bits/hwcap.h>

__KEST_BEGIN_DECLS

/* The value of the first entry of the given type; 0 with errno ENOENT
   when there is none.  AT_SECURE is answered from the library's own
   secure-mode flag. */
unsigned long getauxval(unsigned long) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_AUXV_H */
