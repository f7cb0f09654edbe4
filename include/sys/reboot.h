/* <sys/reboot.h>: restarting and halting the system. */
#ifndef _SYS_REBOOT_H
#define _SYS_REBOOT_H

#include <features.h>

/* Declares reboot and its commands; values above 0x7fffffff, such as RB_HALT_SYSTEM, become
   negative in the int parameter. */
__KEST_BEGIN_DECLS

#define RB_AUTOBOOT 0x01234567
#define RB_HALT_SYSTEM 0xcdef0123
#define RB_ENABLE_CAD 0x89abcdef
#define RB_DISABLE_CAD 0
#define RB_POWER_OFF 0x4321fedc
#define RB_SW_SUSPEND 0xd000fce2
#define RB_KEXEC 0x45584543

int reboot(int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_REBOOT_H */
