/* <sys/inotify.h>: file-system event notification. */
#ifndef _SYS_INOTIFY_H
#define _SYS_INOTIFY_H

#include <features.h>

#define __KEST_NEED_uint32_t
#include <bits/kest_types.h>

/* Declares the inotify calls, event bits and event record. A program creates an instance, adds
   watches for paths, and reads events that name their watch by descriptor. One read may return
   several events, each of its own length. */
__KEST_BEGIN_DECLS

#define IN_CLOEXEC 02000000
#define IN_NONBLOCK 04000

#define IN_ACCESS 0x00000001
#define IN_MODIFY 0x00000002
#define IN_ATTRIB 0x00000004
#define IN_CLOSE_WRITE 0x00000008
#define IN_CLOSE_NOWRITE 0x00000010
#define IN_CLOSE (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
#define IN_OPEN 0x00000020
#define IN_MOVED_FROM 0x00000040
#define IN_MOVED_TO 0x00000080
#define IN_MOVE (IN_MOVED_FROM | IN_MOVED_TO)
#define IN_CREATE 0x00000100
#define IN_DELETE 0x00000200
#define IN_DELETE_SELF 0x00000400
#define IN_MOVE_SELF 0x00000800
#define IN_UNMOUNT 0x00002000
#define IN_Q_OVERFLOW 0x00004000
#define IN_IGNORED 0x00008000
#define IN_ONLYDIR 0x01000000
#define IN_DONT_FOLLOW 0x02000000
#define IN_EXCL_UNLINK 0x04000000
#define IN_MASK_CREATE 0x10000000
#define IN_MASK_ADD 0x20000000
#define IN_ISDIR 0x40000000
#define IN_ONESHOT 0x80000000
#define IN_ALL_EVENTS                                                          \
    (IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE   \
     | IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE         \
     | IN_DELETE_SELF | IN_MOVE_SELF)

/* An event as read from the descriptor; len bytes of name follow it. */
struct inotify_event {
    int wd;
    uint32_t mask;
    /* The same nonzero value links the IN_MOVED_FROM and IN_MOVED_TO halves of one rename. */
    uint32_t cookie;
    /* Counts the name's terminator and padding, so the next event starts at sizeof(struct
       inotify_event) + len: 16 + 16 = 32 bytes on for a len of 16. */
    uint32_t len;
#if __KEST_STDC_VERSION >= 199901L
    char name[];
#else
    /* Before C99 a zero-length array stands in, likewise adding nothing to the size. */
    __KEST_EXTENSION char name[0];
#endif
};

int inotify_init(void) __KEST_NOEXCEPT;
int inotify_init1(int) __KEST_NOEXCEPT;
/* Watching the same file again replaces its mask unless IN_MASK_ADD is set. */
int inotify_add_watch(int, const char *, uint32_t) __KEST_NOEXCEPT;
int inotify_rm_watch(int, int) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_INOTIFY_H */
