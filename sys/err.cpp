// err, errx, warn, warnx and their va_list forms: "program: message: error text\n" on stderr.
#include <err.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/export.h"

// Prints diagnostics on stderr behind the program name. vwarn and vwarnx do the printing; warn and
// warnx only collect arguments for them, and the err forms print through them and then exit with
// the given status, so they do not return.
extern "C" char *__progname;

extern "C" {

KEST_EXPORT void vwarn(const char *fmt, va_list ap) {
  // Saved first, since the output calls below may change errno before strerror needs it.
  int saved = errno;
  // Held across all the pieces so that another thread's stdio output cannot split the line.
  flockfile(stderr);
  fprintf(stderr, "%s: ", __progname);
  if (fmt) {
    vfprintf(stderr, fmt, ap);
    fputs(": ", stderr);
  }
  fputs(strerror(saved), stderr);
  putc('\n', stderr);
  funlockfile(stderr);
}

KEST_EXPORT void vwarnx(const char *fmt, va_list ap) {
  flockfile(stderr);
  fprintf(stderr, "%s: ", __progname);
  if (fmt) vfprintf(stderr, fmt, ap);
  putc('\n', stderr);
  funlockfile(stderr);
}

KEST_EXPORT void verr(int status, const char *fmt, va_list ap) {
  vwarn(fmt, ap);
  exit(status);
}

KEST_EXPORT void verrx(int status, const char *fmt, va_list ap) {
  vwarnx(fmt, ap);
  exit(status);
}

KEST_EXPORT void warn(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwarn(fmt, ap);
  va_end(ap);
}

KEST_EXPORT void warnx(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwarnx(fmt, ap);
  va_end(ap);
}

KEST_EXPORT void err(int status, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verr(status, fmt, ap);
}

KEST_EXPORT void errx(int status, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verrx(status, fmt, ap);
}

}
