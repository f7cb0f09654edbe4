// The lookup behind getgrnam, getgrgid and their _r forms: /etc/group, then the cache daemon.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "userdb/userdb.h"

namespace kest {

namespace {

bool matches(db_key key, const group *gr) { return key.name ? !strcmp(key.name, gr->gr_name) : gr->gr_gid == key.id; }

// The answer: name, password and members, each terminated; the member lengths come as words after
// the header. Every length is checked before anything is read into the buffers.
int read_answer(FILE *f, const i32 *h, bool swapped, db_key key, group *gr, line_buffer &line, member_array &members,
                group **result) {
  if (h[group_name_length] == 0 || h[group_password_length] == 0) return EIO;
  if (h[group_name_length] < 0 || h[group_password_length] < 0 || h[group_member_count] < 0) return ENOMEM;
  usize count = (usize)h[group_member_count];
  usize head = (usize)h[group_name_length] + (usize)h[group_password_length], total = head;
  for (usize i = 0; i < count; ++i) {
    i32 length;
    if (!read_daemon_words(f, &length, 1, swapped)) return ferror(f) ? errno : EIO;
    if (length < 0 || __builtin_add_overflow(total, (usize)length, &total)) return ENOMEM;
  }
  if (total > line.capacity) {
    char *grown = static_cast<char *>(realloc(line.data, total));
    if (!grown) return ENOMEM;
    line.data = grown;
    line.capacity = total;
  }
  if (fread(line.data, 1, total, f) != total) return ferror(f) ? errno : EIO;
  char **grown = static_cast<char **>(realloc(members.data, (count + 1) * sizeof(char *)));
  if (!grown) return ENOMEM;
  members.data = grown;
  members.count = count;
  // Split the member area at its terminators; each member must end inside it.
  char *p = line.data + head, *end = line.data + total;
  usize n = 0;
  while (p < end) {
    usize length = strnlen(p, (usize)(end - p));
    if (length == (usize)(end - p) || n == count) return EIO;
    members.data[n++] = p;
    p += length + 1;
  }
  if (n != count) return EIO;
  members.data[n] = nullptr;
  char *name = line.data, *password = line.data + h[group_name_length];
  if (name[h[group_name_length] - 1] || password[h[group_password_length] - 1]) return EIO;
  gr->gr_name = name;
  gr->gr_passwd = password;
  gr->gr_gid = (u32)h[group_gid];
  gr->gr_mem = members.data;
  if (!matches(key, gr)) return EIO;
  line.used = total;
  *result = gr;
  return 0;
}

int ask_daemon(db_key key, group *gr, line_buffer &line, member_array &members, group **result) {
  char id_text[12];
  if (!key.name) format_id(key.id, id_text);
  i32 h[group_header_words];
  bool swapped;
  FILE *f = daemon_query(key.name ? request_group_by_name : request_group_by_gid, key.name ? key.name : id_text, h,
                         sizeof h, &swapped);
  if (!f) return errno;
  int error = h[answer_found] ? read_answer(f, h, swapped, key, gr, line, members, result) : 0;
  if (error) {
    release(line);
    release(members);
  }
  int saved = errno;
  fclose(f);
  errno = saved;
  return error;
}

}  // namespace

int lookup_group(db_key key, group *gr, line_buffer &line, member_array &members, group **result) {
  int old_state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  *result = nullptr;
  int error = 0;
  FILE *f = fopen("/etc/group", "rbe");
  if (!f) {
    error = errno;
  } else {
    group *r;
    while (!(error = read_group_entry(f, gr, line, members, &r)) && r)
      if (matches(key, r)) {
        *result = r;
        break;
      }
    fclose(f);
  }
  // A missing file, like the end of the file, leaves the question to the daemon.
  if (!*result && (error == 0 || error == ENOENT || error == ENOTDIR))
    error = ask_daemon(key, gr, line, members, result);
  pthread_setcancelstate(old_state, nullptr);
  return error;
}

}  // namespace kest
