/* <sys/fanotify.h>: file-system-wide event notification and access decisions. */
#ifndef _SYS_FANOTIFY_H
#define _SYS_FANOTIFY_H

#include <features.h>

#define __KEST_NEED_uint8_t
#define __KEST_NEED_uint16_t
#define __KEST_NEED_uint32_t
#define __KEST_NEED_int32_t
#define __KEST_NEED_uint64_t
#include <bits/kest_types.h>

/* Declares the fanotify calls, flags and records. A program creates a group with fanotify_init,
   selects objects and events with fanotify_mark, then reads a buffer of variable-length events and
   walks it with FAN_EVENT_OK and FAN_EVENT_NEXT. For permission events it writes back a
   fanotify_response. Flag values repeat between the groups, so event, init and mark bits must not
   be mixed. */
__KEST_BEGIN_DECLS

#define FAN_ACCESS 0x00000001
#define FAN_MODIFY 0x00000002
#define FAN_ATTRIB 0x00000004
#define FAN_CLOSE_WRITE 0x00000008
#define FAN_CLOSE_NOWRITE 0x00000010
#define FAN_OPEN 0x00000020
#define FAN_MOVED_FROM 0x00000040
#define FAN_MOVED_TO 0x00000080
#define FAN_CREATE 0x00000100
#define FAN_DELETE 0x00000200
#define FAN_DELETE_SELF 0x00000400
#define FAN_MOVE_SELF 0x00000800
#define FAN_OPEN_EXEC 0x00001000
#define FAN_Q_OVERFLOW 0x00004000
#define FAN_FS_ERROR 0x00008000
#define FAN_OPEN_PERM 0x00010000
#define FAN_ACCESS_PERM 0x00020000
#define FAN_OPEN_EXEC_PERM 0x00040000
#define FAN_EVENT_ON_CHILD 0x08000000
#define FAN_RENAME 0x10000000
#define FAN_ONDIR 0x40000000
#define FAN_CLOEXEC 0x00000001
#define FAN_NONBLOCK 0x00000002
#define FAN_CLASS_NOTIF 0x00000000
#define FAN_CLASS_CONTENT 0x00000004
#define FAN_CLASS_PRE_CONTENT 0x00000008
#define FAN_UNLIMITED_QUEUE 0x00000010
#define FAN_UNLIMITED_MARKS 0x00000020
#define FAN_ENABLE_AUDIT 0x00000040
#define FAN_REPORT_PIDFD 0x00000080
#define FAN_REPORT_TID 0x00000100
#define FAN_REPORT_FID 0x00000200
#define FAN_REPORT_DIR_FID 0x00000400
#define FAN_REPORT_NAME 0x00000800
#define FAN_REPORT_TARGET_FID 0x00001000
#define FAN_MARK_ADD 0x00000001
#define FAN_MARK_REMOVE 0x00000002
#define FAN_MARK_DONT_FOLLOW 0x00000004
#define FAN_MARK_ONLYDIR 0x00000008
#define FAN_MARK_IGNORED_MASK 0x00000020
#define FAN_MARK_IGNORED_SURV_MODIFY 0x00000040
#define FAN_MARK_FLUSH 0x00000080
#define FAN_MARK_EVICTABLE 0x00000200
#define FAN_MARK_IGNORE 0x00000400
#define FAN_MARK_INODE 0x00000000
#define FAN_MARK_MOUNT 0x00000010
#define FAN_MARK_FILESYSTEM 0x00000100
#define FANOTIFY_METADATA_VERSION 3
#define FAN_EVENT_INFO_TYPE_FID 1
#define FAN_EVENT_INFO_TYPE_DFID_NAME 2
#define FAN_EVENT_INFO_TYPE_DFID 3
#define FAN_EVENT_INFO_TYPE_PIDFD 4
#define FAN_EVENT_INFO_TYPE_ERROR 5
#define FAN_EVENT_INFO_TYPE_OLD_DFID_NAME 10
#define FAN_EVENT_INFO_TYPE_NEW_DFID_NAME 12
#define FAN_ALLOW 0x01
#define FAN_DENY 0x02
#define FAN_AUDIT 0x10
#define FAN_NOFD -1
#define FAN_EPIDFD -2
#define FAN_CLOSE (FAN_CLOSE_WRITE | FAN_CLOSE_NOWRITE)
#define FAN_MOVE (FAN_MOVED_FROM | FAN_MOVED_TO)
#define FAN_REPORT_DFID_NAME (FAN_REPORT_DIR_FID | FAN_REPORT_NAME)

struct fanotify_event_metadata {
    /* The whole event's length, including any information records after the metadata; the walk
       steps by this, not by the structure's size. */
    uint32_t event_len;
    /* Compare with FANOTIFY_METADATA_VERSION before trusting the rest of the layout. */
    uint8_t vers;
    uint8_t reserved;
    uint16_t metadata_len;
    /* Falls at offset 8 (4 + 1 + 1 + 2), and the alignment keeps that so on targets where 64-bit
       integers align to 4. */
    uint64_t mask __KEST_ALIGNED(8);
    /* An open descriptor that the reader must close, or FAN_NOFD when the event has none. */
    int32_t fd;
    int32_t pid;
};

struct fanotify_event_info_header {
    uint8_t info_type;
    uint8_t pad;
    /* Covers this header and the data after it, so it leads to the next record. */
    uint16_t len;
};

struct fanotify_response {
    /* Repeats the fd of the permission event being answered; response is FAN_ALLOW or FAN_DENY. */
    int32_t fd;
    uint32_t response;
};

#define FAN_EVENT_METADATA_LEN (sizeof(struct fanotify_event_metadata))
/* Changes len, which must be a variable, and evaluates meta more than once. With len 56 and
   event_len 24, len becomes 32 and the result points 24 bytes further on. */
#define FAN_EVENT_NEXT(meta, len) \
    ((len) -= (meta)->event_len, \
     (struct fanotify_event_metadata *)(((char *)(meta)) + (meta)->event_len))
/* Checks the remaining length first, so event_len is read only when a full metadata record is
   left. The casts to long keep a negative len from turning into a huge unsigned value against
   sizeof. */
#define FAN_EVENT_OK(meta, len) \
    ((long)(len) >= (long)FAN_EVENT_METADATA_LEN \
     && (long)(meta)->event_len >= (long)FAN_EVENT_METADATA_LEN \
     && (long)(meta)->event_len <= (long)(len))

int fanotify_init(unsigned int, unsigned int) __KEST_NOEXCEPT;
int fanotify_mark(int, unsigned int, uint64_t, int, const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _SYS_FANOTIFY_H */
