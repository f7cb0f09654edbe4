// The lookup behind getpwnam, getpwuid and their _r forms: /etc/passwd, then the cache daemon.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "userdb/userdb.h"

namespace kest {

namespace {

// Finds a passwd record by name, or by id when the name is null. lookup_passwd scans the file
// first and stops at the first match; ask_daemon runs only if that finds nothing and no real error
// occurred. Both leave the strings in the caller's line buffer, with the record pointing into it,
// so the buffer must outlive the record. A null *result with error 0 means that no such user
// exists.
bool matches(db_key key, const passwd *pw) { return key.name ? !strcmp(key.name, pw->pw_name) : pw->pw_uid == key.id; }

int ask_daemon(db_key key, passwd *pw, line_buffer &line, passwd **result) {
  char id_text[12];
  if (!key.name) format_id(key.id, id_text);
  i32 h[passwd_header_words];
  bool swapped;
  FILE *f = daemon_query(key.name ? request_passwd_by_name : request_passwd_by_uid, key.name ? key.name : id_text, h,
                         sizeof h, &swapped);
  if (!f) return errno;
  int error = 0;
  if (h[answer_found]) {
    static constexpr int lengths[5] = {passwd_name_length, passwd_password_length, passwd_gecos_length,
                                       passwd_dir_length, passwd_shell_length};
    usize total = 0;
    for (int i : lengths) {
      // Each length counts the terminator, so even an empty string has length 1 and 0 is
      // malformed. A negative length overrides that error with ENOMEM.
      if (h[i] == 0) error = error ? error : EIO;
      if (h[i] < 0) error = ENOMEM;
      total += (usize)(u32)h[i];
    }
    if (!error && total > line.capacity) {
      char *grown = static_cast<char *>(realloc(line.data, total));
      if (!grown)
        error = ENOMEM;
      else
        line.data = grown, line.capacity = total;
    }
    if (!error && fread(line.data, 1, total, f) != total) error = ferror(f) ? errno : EIO;
    if (!error) {
      char *fields[5], *p = line.data;
      // The strings lie end to end: lengths 5, 2, 5, 6, 8 put the fields at offsets 0, 5, 7, 12,
      // 18, with a total of 26. Each must end in its terminator, or later string reads would run
      // into the next field or past the data.
      for (int i = 0; i < 5; ++i) {
        fields[i] = p;
        p += h[lengths[i]];
        if (p[-1] != 0) error = EIO;
      }
      pw->pw_name = fields[0];
      pw->pw_passwd = fields[1];
      pw->pw_gecos = fields[2];
      pw->pw_dir = fields[3];
      pw->pw_shell = fields[4];
      pw->pw_uid = (u32)h[passwd_uid];
      pw->pw_gid = (u32)h[passwd_gid];
      // An answer for a different user than the one asked for is rejected.
      if (!error && !matches(key, pw)) error = EIO;
    }
    if (!error) {
      // The _r forms copy this many bytes, so it must cover all five strings.
      line.used = total;
      *result = pw;
    } else {
      release(line);
    }
  }
  int saved = errno;
  fclose(f);
  errno = saved;
  return error;
}

}  // namespace

int lookup_passwd(db_key key, passwd *pw, line_buffer &line, passwd **result) {
  int old_state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  *result = nullptr;
  int error = 0;
  FILE *f = fopen("/etc/passwd", "rbe");
  if (!f) {
    error = errno;
  } else {
    passwd *r;
    while (!(error = read_passwd_entry(f, pw, line, &r)) && r)
      if (matches(key, r)) {
        *result = r;
        break;
      }
    fclose(f);
  }
  // A missing file, like the end of the file, leaves the question to the daemon.
  if (!*result && (error == 0 || error == ENOENT || error == ENOTDIR)) error = ask_daemon(key, pw, line, result);
  pthread_setcancelstate(old_state, nullptr);
  return error;
}

}  // namespace kest
