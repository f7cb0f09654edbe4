// Printing loader messages and the error reporter.
#include "loader/loader.h"
#include "loader/message.h"
#include "malloc/internal_alloc.h"
#include "runtime/syscall.h"

namespace kest {

void print_message_list(int fd, const char *format, __builtin_va_list args) {
  char buffer[1024];
  usize n = format_message(buffer, sizeof buffer, format, current_thread()->errno_value, args);
  if (n >= sizeof buffer) n = sizeof buffer - 1;
  for (usize done = 0; done < n;) {
    long r = raw_syscall(SYS_write, fd, buffer + done, n - done);
    if (r == -4 /* EINTR */) continue;
    if (is_error_result(r) || r == 0) break;
    done += (usize)r;
  }
}

void print_message(int fd, const char *format, ...) {
  __builtin_va_list args;
  __builtin_va_start(args, format);
  print_message_list(fd, format, args);
  __builtin_va_end(args);
}

namespace {

void silent_reporter(const char *, ...) {}

}  // namespace

constinit error_reporter loader_error = silent_reporter;

void report_loader_error(const char *format, ...) {
  __builtin_va_list args;
  __builtin_va_start(args, format);
  if (loader_state.run_time) {
    // Once the program runs a loader error becomes the calling thread's dlerror text, and the
    // dlopen that met it unwinds.
    set_dlerror_list(format, args);
    if (loader_state.unwind_point) {
      __builtin_va_end(args);
      unwind_to_point((unwind_point *)loader_state.unwind_point);
    }
  } else {
    char buffer[1024];
    usize n = format_message(buffer, sizeof buffer - 1, format, current_thread()->errno_value, args);
    if (n > sizeof buffer - 2) n = sizeof buffer - 2;
    buffer[n++] = '\n';
    raw_syscall(SYS_write, 2, buffer, n);
    loader_state.startup_failed = 1;
  }
  __builtin_va_end(args);
}

}  // namespace kest
