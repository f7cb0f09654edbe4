// getpwnam, getpwuid, the getpwent iterator and fgetpwent: one static record and line buffer,
// overwritten by the next call of any of them.
#include <errno.h>
#include <pwd.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

constinit passwd shared_record;
constinit line_buffer shared_line;
constinit FILE *shared_stream;

passwd *lookup(db_key key) {
  passwd *r;
  int error = lookup_passwd(key, &shared_record, shared_line, &r);
  if (error) errno = error;
  return r;
}

passwd *read_next(FILE *f) {
  passwd *r;
  int error = read_passwd_entry(f, &shared_record, shared_line, &r);
  if (error) errno = error;
  return r;
}

}  // namespace

extern "C" {

KEST_EXPORT passwd *getpwnam(const char *name) { return lookup({name, 0}); }

KEST_EXPORT passwd *getpwuid(uid_t uid) { return lookup({nullptr, uid}); }

KEST_EXPORT passwd *getpwent(void) {
  if (!shared_stream && !(shared_stream = fopen("/etc/passwd", "rbe"))) return nullptr;
  return read_next(shared_stream);
}

// setpwent and endpwent are one function: the next getpwent starts again at the top.
KEST_EXPORT void setpwent(void) {
  if (shared_stream) fclose(shared_stream);
  shared_stream = nullptr;
}
KEST_ALIAS(setpwent, endpwent);

KEST_EXPORT passwd *fgetpwent(FILE *f) { return read_next(f); }

}
