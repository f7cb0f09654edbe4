// getpwnam_r and getpwuid_r: the lookup into private buffers, then one copy into the caller's.
#include <errno.h>
#include <pwd.h>
#include <string.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

char *rebase(char *s, const char *from, char *to) { return to + (s - from); }

// The caller's buffer must hold the entry's strings, which is what the reader used of its line.
int lookup_into(db_key key, passwd *pw, char *buf, size_t size, passwd **result) {
  line_buffer line{};
  passwd *r;
  int error = lookup_passwd(key, pw, line, &r);
  *result = nullptr;
  if (!error && r) {
    if (size < line.used) {
      error = ERANGE;
    } else {
      memcpy(buf, line.data, line.used);
      pw->pw_name = rebase(pw->pw_name, line.data, buf);
      pw->pw_passwd = rebase(pw->pw_passwd, line.data, buf);
      pw->pw_gecos = rebase(pw->pw_gecos, line.data, buf);
      pw->pw_dir = rebase(pw->pw_dir, line.data, buf);
      pw->pw_shell = rebase(pw->pw_shell, line.data, buf);
      *result = pw;
    }
  }
  release(line);
  if (error) errno = error;
  return error;
}

}  // namespace

extern "C" {

KEST_EXPORT int getpwnam_r(const char *name, passwd *pw, char *buf, size_t size, passwd **result) {
  return lookup_into({name, 0}, pw, buf, size, result);
}

KEST_EXPORT int getpwuid_r(uid_t uid, passwd *pw, char *buf, size_t size, passwd **result) {
  return lookup_into({nullptr, uid}, pw, buf, size, result);
}

}
