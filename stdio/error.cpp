// error and error_at_line: "program: [file:line: ]message[: error text]\n" on standard error,
// after flushing standard output, then exit when the status is nonzero.
#include <errno.h>
#include <error.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "stdio/stream.h"
#include "support/export.h"

extern "C" {

KEST_EXPORT void (*error_print_progname)(void) = nullptr;
KEST_EXPORT unsigned int error_message_count = 0;
KEST_EXPORT int error_one_per_line = 0;

}

namespace {

void report(int status, int errnum, const char *file, unsigned line, const char *format, va_list ap) {
  // Output already written to stdout goes out before the message, so the two appear in order when
  // they share a terminal or file.
  fflush(stdout);
  kest::stream_guard g(stderr);
  if (error_print_progname)
    error_print_progname();
  else
    fprintf(stderr, "%s:", program_invocation_name);
  // The default name ends in a bare colon, so the space depends on what follows: "prog:a.c:7:
  // text" with a file, "prog: text" without. A custom printer supplies its own separator.
  if (file) fprintf(stderr, "%s:%u: ", file, line);
  else if (!error_print_progname) fputc(' ', stderr);
  vfprintf(stderr, format, ap);
  if (errnum) fprintf(stderr, ": %s", strerror(errnum));
  fputc('\n', stderr);
  ++error_message_count;
  if (status) exit(status);
}

}  // namespace

extern "C" {

KEST_EXPORT void error(int status, int errnum, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  report(status, errnum, nullptr, 0, format, ap);
  va_end(ap);
}

KEST_EXPORT void error_at_line(int status, int errnum, const char *file, unsigned int line, const char *format, ...) {
  static const char *last_file;
  static unsigned last_line;
  if (error_one_per_line && file && last_file && line == last_line && strcmp(file, last_file) == 0) return;
  last_file = file;
  last_line = line;
  va_list ap;
  va_start(ap, format);
  report(status, errnum, file, line, format, ap);
  va_end(ap);
}

}
