// fgetspent: the next line of the caller's stream as a shadow record.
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

}
