// getspnam_r and getspnam: the user's own shadow file "/etc/tcb/NAME/shadow", else /etc/shadow,
// read line by line into the caller's buffer.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <shadow.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/export.h"
#include "userdb/userdb.h"

using namespace kest;

namespace {

// Finds one user's shadow record by scanning a stream for a line that starts with the name and a
// colon. open_shadow picks the stream, getspnam_r scans it into the caller's buffer, and getspnam
// wraps that with a static record and a buffer allocated once. The parsed strings point into the
// buffer, so it must live as long as the record.
constexpr usize tcb_path_size = 275;
constexpr usize record_slack = 100;
constexpr usize shared_buffer_size = 256;

void close_stream(void *f) { fclose(static_cast<FILE *>(f)); }

// The stream to search, or null with *error set (0: there is no shadow database).
FILE *open_shadow(const char *name, int *error) {
  char path[tcb_path_size];
  int n = snprintf(path, sizeof path, "/etc/tcb/%s/shadow", name);
  if (n < 0 || (usize)n >= sizeof path) {
    *error = EINVAL;
    return nullptr;
  }
  // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOFOLLOW refuses a symbolic link as
  // the last component; the fstat below then admits regular files only.
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    FILE *f;
    if (fstat(fd, &st) || !S_ISREG(st.st_mode) || !(f = fdopen(fd, "rb"))) {
      close(fd);
      *error = EINVAL;
      return nullptr;
    }
    return f;
  }
  // Only an absent file leads on to /etc/shadow; another failure, such as EACCES, ends the search.
  if (errno != ENOENT && errno != ENOTDIR) {
    *error = errno;
    return nullptr;
  }
  FILE *f = fopen("/etc/shadow", "rbe");
  if (!f) *error = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  return f;
}

}  // namespace

extern "C" {

KEST_EXPORT int getspnam_r(const char *name, struct spwd *sp, char *buf, size_t size, struct spwd **result) {
  *result = nullptr;
  usize name_length = strlen(name);
  // The name becomes a path component, so a slash or a leading dot, as in "..", must not reach
  // open_shadow.
  if (!name_length || name[0] == '.' || strchr(name, '/')) return EINVAL;
  if (size < name_length + record_slack) return ERANGE;
  int saved = errno, error = 0;
  FILE *f = open_shadow(name, &error);
  if (!f) {
    errno = saved;
    return error;
  }
  bool continuation = false;
  pthread_cleanup_push(close_stream, f);
  int max = size > (usize)__INT_MAX__ ? __INT_MAX__ : (int)size;
  while (fgets(buf, max, f)) {
    usize length = strlen(buf);
    bool whole = length && buf[length - 1] == '\n';
    bool skip = continuation;
    // With a 256-byte buffer, a 300-character line arrives in two pieces; the second is skipped
    // even if it happens to begin with the name.
    continuation = !whole;
    if (skip) continue;  // the rest of a line that did not fit, and was not the one asked for
    if (strncmp(buf, name, name_length) || buf[name_length] != ':') continue;
    // A last line without a newline is still complete, hence the feof test.
    if (!whole && !feof(f)) {
      error = ERANGE;
      break;
    }
    if (parse_shadow_line(buf, sp) == 0) {
      *result = sp;
      break;
    }
  }
  pthread_cleanup_pop(1);
  errno = saved;
  return error;
}

KEST_EXPORT struct spwd *getspnam(const char *name) {
  static constinit spwd record;
  static constinit char *buffer;
  if (!buffer && !(buffer = static_cast<char *>(malloc(shared_buffer_size)))) return nullptr;
  spwd *r;
  // The buffer of 256 less the slack of 100 admits names of up to 156 bytes; longer ones give
  // ERANGE.
  int error = getspnam_r(name, &record, buffer, shared_buffer_size, &r);
  if (error) errno = error;
  return r;
}

}
