// getdate and getdate_r: the first template line of the file named by DATEMSK that, as a
// strptime format, consumes the whole input.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "time/time_core.h"

using namespace kest;

extern "C" {
KEST_EXPORT int getdate_err;
}

namespace {

// Returns 0, or the getdate_err number of the failure.
int getdate_into(const char *s, struct tm *result) {
  const char *path = getenv("DATEMSK");
  if (!path) return 1;
  // The file is read with cancellation disabled, so that a cancelled caller leaves no open file.
  int old_state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  int error = 7;
  FILE *f = fopen(path, "rbe");
  if (!f) {
    error = errno == ENOMEM ? 6 : 2;
  } else {
    char line[100];
    while (fgets(line, sizeof line, f)) {
      struct tm tm = {};
      const char *end = parse_time(s, line, &tm, current_thread()->current_locale);
      if (end && !*end) {
        *result = tm;
        error = 0;
        break;
      }
    }
    if (error && ferror(f)) error = 5;
    fclose(f);
  }
  pthread_setcancelstate(old_state, nullptr);
  return error;
}

}  // namespace

extern "C" {

KEST_EXPORT struct tm *getdate(const char *s) {
  static struct tm result;
  int error = getdate_into(s, &result);
  if (error) {
    getdate_err = error;
    return nullptr;
  }
  return &result;
}

KEST_EXPORT int getdate_r(const char *__restrict s, struct tm *__restrict result) { return getdate_into(s, result); }

}
