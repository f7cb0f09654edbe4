// getgrnam, getgrgid, the getgrent iterator and fgetgrent: one static record, line buffer and
// member array, overwritten by the next call of any of them.
#include <errno.h>
#include <grp.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

constinit group shared_record;
constinit line_buffer shared_line;
constinit member_array shared_members;
constinit FILE *shared_stream;

group *lookup(db_key key) {
  group *r;
  int error = lookup_group(key, &shared_record, shared_line, shared_members, &r);
  if (error) errno = error;
  return r;
}

group *read_next(FILE *f) {
  group *r;
  int error = read_group_entry(f, &shared_record, shared_line, shared_members, &r);
  if (error) errno = error;
  return r;
}

}  // namespace

extern "C" {

KEST_EXPORT group *getgrnam(const char *name) { return lookup({name, 0}); }

KEST_EXPORT group *getgrgid(gid_t gid) { return lookup({nullptr, gid}); }

KEST_EXPORT group *getgrent(void) {
  if (!shared_stream && !(shared_stream = fopen("/etc/group", "rbe"))) return nullptr;
  return read_next(shared_stream);
}

// setgrent and endgrent are one function: the next getgrent starts again at the top.
KEST_EXPORT void setgrent(void) {
  if (shared_stream) fclose(shared_stream);
  shared_stream = nullptr;
}
KEST_ALIAS(setgrent, endgrent);

KEST_EXPORT group *fgetgrent(FILE *f) { return read_next(f); }

}
