// The readers of /etc/passwd and /etc/group streams: one parsed record per call, the strings in a
// line buffer (and for groups a member array) that the reader owns and grows.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "userdb/userdb.h"

namespace kest {

void release(line_buffer &b) {
  free(b.data);
  b = {};
}

void release(member_array &m) {
  free(m.data);
  m = {};
}

namespace {

// The next line without its newline, or false at the end (*error set on a read error).
bool next_line(FILE *f, line_buffer &b, int *error) {
  int saved = errno;
  ssize_t n = getline(&b.data, &b.capacity, f);
  if (n < 0) {
    *error = ferror(f) ? errno : 0;
    errno = saved;
    release(b);
    return false;
  }
  if (n && b.data[n - 1] == '\n') b.data[--n] = 0;
  b.used = (usize)n + 1;
  return true;
}

// Lines are read with cancellation disabled: a cancelled thread must not leave the stream open.
struct no_cancellation {
  int old;
  no_cancellation() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old); }
  ~no_cancellation() { pthread_setcancelstate(old, nullptr); }
};

}  // namespace

int read_passwd_entry(FILE *f, passwd *pw, line_buffer &line, passwd **result) {
  no_cancellation nc;
  *result = nullptr;
  int error = 0;
  while (next_line(f, line, &error))
    if (parse_passwd_line(line.data, pw)) {
      *result = pw;
      return 0;
    }
  return error;
}

int read_group_entry(FILE *f, group *gr, line_buffer &line, member_array &members, group **result) {
  no_cancellation nc;
  *result = nullptr;
  int error = 0;
  while (next_line(f, line, &error)) {
    char *list = parse_group_line(line.data, gr);
    if (!list) continue;
    usize count = count_group_members(list);
    free(members.data);
    members.count = 0;
    members.data = static_cast<char **>(malloc((count + 1) * sizeof(char *)));
    if (!members.data) return ENOMEM;
    members.count = count;
    split_group_members(list, members.data);
    gr->gr_mem = members.data;
    *result = gr;
    return 0;
  }
  return error;
}

}  // namespace kest
