// stdin, stdout and stderr: static records, permanent, never on the open-file list, and needing no
// lock until a second thread exists.
#include "stdio/flush_at_exit.h"
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {
namespace {

constinit unsigned char stdin_buffer[unget_reserve + default_buffer_size];
constinit unsigned char stdout_buffer[unget_reserve + default_buffer_size];
constinit unsigned char stderr_buffer[unget_reserve];

// exit flushes the streams through a weak reference; this one makes a static link that has streams
// carry the flush. Nothing reads it (a shared link drops it with the unused sections).
using exit_flush_function = void (*)();
[[gnu::used]] constinit const exit_flush_function flush_at_exit = stdio_exit_flush;

}  // namespace

constinit FILE stdin_record = {
    .stream_flags = stream_permanent | stream_no_write,
    .close_hook = fd_close_hook,
    .read_hook = fd_read_hook,
    .seek_hook = fd_seek_hook,
    .buffer = stdin_buffer + unget_reserve,
    .buffer_size = default_buffer_size,
    .descriptor = 0,
    .lock_owner = -1,
    .line_break = 0,
};

constinit FILE stdout_record = {
    .stream_flags = stream_permanent | stream_no_read,
    .close_hook = fd_close_hook,
    .write_hook = stdout_first_write_hook,
    .seek_hook = fd_seek_hook,
    .buffer = stdout_buffer + unget_reserve,
    .buffer_size = default_buffer_size,
    .descriptor = 1,
    .lock_owner = -1,
    .line_break = '\n',
};

constinit FILE stderr_record = {
    .stream_flags = stream_permanent | stream_no_read,
    .close_hook = fd_close_hook,
    .write_hook = fd_write_hook,
    .seek_hook = fd_seek_hook,
    .buffer = stderr_buffer + unget_reserve,
    .buffer_size = 0,
    .descriptor = 2,
    .lock_owner = -1,
    .line_break = -1,
};

}  // namespace kest

// The linkage specification is on each definition: inside a braced extern "C" block GCC ignores the
// visibility attribute of an object the header has already declared.
extern "C" KEST_EXPORT FILE *const stdin = &kest::stdin_record;
extern "C" KEST_EXPORT FILE *const stdout = &kest::stdout_record;
extern "C" KEST_EXPORT FILE *const stderr = &kest::stderr_record;
