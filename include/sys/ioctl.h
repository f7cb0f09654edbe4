/* <sys/ioctl.h>: device control and the terminal requests. */
#ifndef _SYS_IOCTL_H
#define _SYS_IOCTL_H

#include <features.h>

#define __KEST_NEED_struct_winsize
#include <bits/kest_types.h>

/* Declares ioctl, the macros that build request numbers, and the terminal requests. _IOR, _IOW and
   _IOWR take a type as last argument and encode its size, so changing a record's size changes its
   request number. TIOCGPTN shows the encoding: read (2) in the top bits, size 4, type 0x54 and
   number 0x30 combine to 0x80045430. Requests such as TCGETS, 0x5401, hold only type and number,
   with no direction or size. The third argument of ioctl is untyped, so the caller must pass what
   the request expects. */
__KEST_BEGIN_DECLS

/* Request encoding: direction in bits 30-31, size in bits 16-29, type in
   bits 8-15, number in bits 0-7. */
#define _IOC_NONE 0U
#define _IOC_WRITE 1U
#define _IOC_READ 2U
#define _IOC(dir, type, nr, size) \
    (((dir) << 30) | ((unsigned)(size) << 16) | ((type) << 8) | (nr))
#define _IO(type, nr) _IOC(_IOC_NONE, (type), (nr), 0)
#define _IOR(type, nr, t) _IOC(_IOC_READ, (type), (nr), sizeof(t))
#define _IOW(type, nr, t) _IOC(_IOC_WRITE, (type), (nr), sizeof(t))
#define _IOWR(type, nr, t) _IOC(_IOC_READ | _IOC_WRITE, (type), (nr), sizeof(t))

#define TCGETS 0x5401
#define TCSETS 0x5402
#define TCSETSW 0x5403
#define TCSETSF 0x5404
#define TCSBRK 0x5409
#define TCXONC 0x540A
#define TCFLSH 0x540B
#define TIOCEXCL 0x540C
#define TIOCNXCL 0x540D
#define TIOCSCTTY 0x540E
#define TIOCGPGRP 0x540F
#define TIOCSPGRP 0x5410
#define TIOCOUTQ 0x5411
#define TIOCSTI 0x5412
#define TIOCGWINSZ 0x5413
#define TIOCSWINSZ 0x5414
#define TIOCMGET 0x5415
#define TIOCMBIS 0x5416
#define TIOCMBIC 0x5417
#define TIOCMSET 0x5418
#define FIONREAD 0x541B
#define TIOCINQ FIONREAD
#define TIOCLINUX 0x541C
#define TIOCCONS 0x541D
#define TIOCPKT 0x5420
#define FIONBIO 0x5421
#define TIOCNOTTY 0x5422
#define TIOCSETD 0x5423
#define TIOCGETD 0x5424
#define TCSBRKP 0x5425
#define TIOCSBRK 0x5427
#define TIOCCBRK 0x5428
#define TIOCGSID 0x5429
#define TIOCGPTN 0x80045430U
#define TIOCSPTLCK 0x40045431U
#define TIOCGDEV 0x80045432U
#define TIOCVHANGUP 0x5437
#define TIOCGPTPEER 0x5441
#define FIONCLEX 0x5450
#define FIOCLEX 0x5451
#define FIOASYNC 0x5452

int ioctl(int, unsigned long, ...) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_IOCTL_H */
