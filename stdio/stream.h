// The stream record and the core every stream operation is built on.
//
// A stream is idle, reading or writing, never both at once: while reading only read_pos/read_end
// are set, while writing only write_end/write_pos/write_base. stream_to_read and stream_to_write
// are the only ways in; flushing and seeking return the stream to idle. The underlying object is
// reached only through the four hooks, so the core never knows what lies behind a stream.
#pragma once

#include <stdio.h>

#include "runtime/thread_descriptor.h"
#include "support/atomic.h"
#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

struct __locale_struct;

struct __kest_file {
  kest::u32 stream_flags;
  unsigned char *read_pos;  // next unread byte; null when not reading
  unsigned char *read_end;  // end of buffered input; null when not reading
  int (*close_hook)(FILE *);
  unsigned char *write_end;   // end of the area that may be filled; null when not writing
  unsigned char *write_pos;   // next free byte of the output buffer
  unsigned char *write_base;  // start of output not yet handed to the write hook
  kest::usize (*read_hook)(FILE *, unsigned char *, kest::usize);
  kest::usize (*write_hook)(FILE *, const unsigned char *, kest::usize);
  kest::i64 (*seek_hook)(FILE *, kest::i64, int);
  unsigned char *buffer;  // usable buffer, after the unget reserve
  kest::usize buffer_size;
  FILE *open_prev, *open_next;
  int descriptor;
  int child_pid;
  long lock_depth;
  int orientation;  // < 0 byte, 0 not yet, > 0 wide
  volatile kest::i32 lock_owner;
  int line_break;  // '\n' for a line-buffered stream, -1 otherwise
  void *hook_data;
  char *line_buffer;
  unsigned char *limit_end;
  kest::i64 limit_total;
  kest::i64 limit_count;
  FILE *locked_prev, *locked_next;
  __locale_struct *wide_locale;
};

namespace kest {

inline constexpr usize unget_reserve = 8;
inline constexpr usize default_buffer_size = BUFSIZ;

enum : u32 {
  stream_permanent = 1,
  stream_no_read = 4,
  stream_no_write = 8,
  stream_eof = 16,
  stream_error = 32,
  stream_user_buffering = 64,
  stream_append = 128,
};

inline constexpr i32 lock_waiters_bit = 0x40000000;
// Marks a stream held for one byte operation: no thread has this id.
inline constexpr i32 byte_op_owner = 0x3fffffff;

// ---- core (stream_core.cpp) ----

int stream_to_read(FILE *f);
int stream_to_write(FILE *f);

inline void set_byte_orientation(FILE *f) { f->orientation |= f->orientation - 1; }

// stream_to_read for a stream already byte-oriented (or wide), with its common case inline:
// nothing pending to write, readable, not at end of file. The same effect as stream_to_read.
inline int stream_to_read_oriented(FILE *f) {
  if (f->write_pos != f->write_base) return stream_to_read(f);
  u32 flags = f->stream_flags;
  if (flags & stream_no_read) [[unlikely]]
    return stream_to_read(f);
  if (flags & stream_eof) [[unlikely]]
    return stream_to_read(f);
  f->write_pos = f->write_base = f->write_end = nullptr;
  f->read_pos = f->read_end = f->buffer + f->buffer_size;
  return 0;
}
// The buffered write under fwrite, fputs, puts and the printf engine; returns the bytes accepted.
usize stream_write_bytes(const unsigned char *bytes, usize length, FILE *f);

// ---- descriptor hooks (fd_hooks.cpp) ----

usize fd_read_hook(FILE *f, unsigned char *dst, usize length);
usize fd_write_hook(FILE *f, const unsigned char *src, usize length);
usize stdout_first_write_hook(FILE *f, const unsigned char *src, usize length);
i64 fd_seek_hook(FILE *f, i64 offset, int whence);
int fd_close_hook(FILE *f);

// ---- the open-file list (open_list.cpp) ----

// Takes the list lock and returns the head of the list.
FILE **open_list_lock();
void open_list_unlock();
FILE *open_list_add(FILE *f);

// Thread creation calls this when the first extra thread appears: every stream that did not need
// locking (lock_owner -1) needs it from now on.
void make_streams_lockable();

// In the child of fork: stream locks of threads that did not survive it are given up, and those of
// the forking thread (old_tid in the parent) follow it to its new id.
void stream_locks_after_fork(i32 old_tid, i32 new_tid);

// ---- locking (stream_lock.cpp) ----

// 1 if the lock was taken, 0 if the caller already owned it.
int stream_lock(FILE *f);
void stream_unlock(FILE *f);
void register_locked_stream(FILE *f, thread_descriptor *self);
void unlist_locked_stream(FILE *f);
// At thread exit: the streams the thread still holds through flockfile stay locked for good.
void orphan_stream_locks(thread_descriptor *self);

// Opens `path` read-only on a caller-supplied record and buffer (system files read by the
// resolver and the lookups). Not on the open-file list; fclose closes it but does not free it.
FILE *open_stream_on_buffer(const char *path, FILE *f, unsigned char *buf, usize length);

// ---- streams on other objects (memory, callbacks, pipes) ----

// Buffer size of memory and cookie streams.
inline constexpr usize hooked_buffer_size = 1024;

// Fills a record allocated for a stream that works through its hooks alone: no descriptor, not line-buffered, the given
// flags, buffer and hooks; lock_owner as for any new stream. The caller sets hook_data and puts
// the stream on the open-file list.
void init_hooked_stream(FILE *f, u32 flags, unsigned char *buffer, usize buffer_size);

// Writes out the pending buffered bytes of f through its own write hook, first emptying the
// window so that the hook is not asked for them again. False if they did not all go out.
bool flush_pending_through_hook(FILE *f);

// The seek of a memory stream: the new position from SEEK_SET, SEEK_CUR (from *position) or SEEK_END
// (from `length`) must lie between 0 and `limit`; stores and returns it, or -1 with EINVAL.
i64 seek_in_memory(usize *position, usize length, usize limit, i64 offset, int whence);

// The read hook of a write-only memory stream (never reached through the core) and the close hook
// of a stream whose memory its creator owns.
usize write_only_read(FILE *f, unsigned char *, usize);
int memory_stream_close(FILE *);

// Six random letters (A-P, a-p) for a temporary name, written over `p`.
void random_name(char *p);

// ---- operations shared between files ----

int fflush_unlocked_stream(FILE *f);
int seek_unlocked(FILE *f, i64 offset, int whence);
i64 tell_unlocked(FILE *f);
// Mode string to open flags; -1 (EINVAL) when the first character is not one of "rwa".
int mode_to_open_flags(const char *mode);

// The locking pattern of every stream operation: a stream with lock_owner -1 is never locked.
class stream_guard {
 public:
  explicit stream_guard(FILE *f) : f_(f), taken_(f->lock_owner >= 0 ? stream_lock(f) : 0) {}
  ~stream_guard() {
    if (taken_) stream_unlock(f_);
  }
  stream_guard(const stream_guard &) = delete;
  stream_guard &operator=(const stream_guard &) = delete;

 private:
  FILE *f_;
  int taken_;
};

// ---- byte fast paths ----

inline int getc_fast(FILE *f) {
  if (f->read_pos != f->read_end) return *f->read_pos++;
  return __uflow(f);
}

inline int putc_fast(int c, FILE *f) {
  unsigned char b = (unsigned char)c;
  if ((int)b != f->line_break && f->write_pos != f->write_end) return *f->write_pos++ = b;
  return __overflow(f, b);
}

void stream_unlock_after_byte_op(FILE *f);
void stream_lock_for_byte_op(FILE *f);

// The single-byte lock path: an unlocked or self-owned stream goes straight to the fast path;
// otherwise the stream is marked held for the one byte (one compare-and-swap) and released with
// one exchange.
template <typename Op> inline int with_byte_lock(FILE *f, Op op) {
  i32 owner = atomic_load_relaxed(&f->lock_owner);
  if (owner < 0 || (owner & ~lock_waiters_bit) == current_thread()->kernel_tid) return op();
  stream_lock_for_byte_op(f);
  int r = op();
  stream_unlock_after_byte_op(f);
  return r;
}

// Position of the first byte equal to c in [p, p + n), or null.
const unsigned char *find_byte(const unsigned char *p, int c, usize n);
// Position of the last byte equal to c, or null.
const unsigned char *find_last_byte(const unsigned char *p, int c, usize n);
// Copies of 128 bytes and more (up to a whole buffer, in fread).
void copy_large(void *dst, const void *src, usize n);
inline void copy_bytes(void *dst, const void *src, usize n) {
  if (n < 128)
    __builtin_memcpy(dst, src, n);
  else
    copy_large(dst, src, n);
}

}  // namespace kest

namespace kest {
extern FILE stdin_record, stdout_record, stderr_record;
}  // namespace kest

#pragma GCC visibility pop
