// fgetspent, and the shadow iterator that the library does not provide: getspent finds nothing,
// setspent and endspent do nothing; lckpwdf and ulckpwdf succeed without locking.
#include <errno.h>
#include <shadow.h>
#include <stdio.h>
#include <string.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

constinit spwd shared_record;
constinit char *shared_line;
constinit size_t shared_size;

}  // namespace

extern "C" {

KEST_EXPORT struct spwd *fgetspent(FILE *f) {
  int saved = errno;
  ssize_t n = getline(&shared_line, &shared_size, f);
  if (n < 0) {
    if (!ferror(f)) errno = saved;
    return nullptr;
  }
  return parse_shadow_line(shared_line, &shared_record) == 0 ? &shared_record : nullptr;
}

KEST_EXPORT struct spwd *getspent(void) { return nullptr; }

KEST_EXPORT void setspent(void) {}
KEST_ALIAS(setspent, endspent);

KEST_EXPORT int lckpwdf(void) { return 0; }
KEST_ALIAS(lckpwdf, ulckpwdf);

}
