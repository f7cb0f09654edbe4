// parse_mount_line: the fields of one mount-table line.
#include "sys/mount_line.h"

#include <mntent.h>
#include <string.h>

namespace kest {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Decodes backslash escapes of up to three octal digits in place; "\0" stays as written.
void decode_escapes(char *s) {
  // Writing in place works because out never gets ahead of s: an escape shrinks to one character.
  char *out = s;
  while (*s) {
    if (*s == '\\') {
      int value = 0, digits = 0;
      while (digits < 3 && s[1 + digits] >= '0' && s[1 + digits] <= '7') value = value * 8 + (s[1 + digits++] - '0');
      // "\040" gives 4 * 8 + 0 = 32, a space. A zero value would end the string early, so its
      // backslash is copied as text.
      if (digits && value) {
        *out++ = (char)value;
        s += 1 + digits;
        continue;
      }
    }
    *out++ = *s++;
  }
  *out = 0;
}

// When no digit follows the blanks and sign, returns 0 and leaves *value as it was.
int parse_int(const char *&s, int *value) {
  while (is_blank(*s)) ++s;
  const char *start = s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (*s < '0' || *s > '9') {
    s = start;
    return 0;
  }
  long v = 0;
  while (*s >= '0' && *s <= '9') {
    // Growth stops once v reaches the limit, so a long digit run cannot overflow it; the remaining
    // digits are still consumed.
    if (v < 0x7fffffff) v = v * 10 + (*s - '0');
    ++s;
  }
  if (v > 0x7fffffff) v = 0x7fffffff;
  *value = (int)(negative ? -v : v);
  return 1;
}

}  // namespace

bool parse_mount_line(char *line, struct mntent *m) {
  char *field[4];
  int count = 0;
  char *s = line;
  while (count < 4) {
    while (is_blank(*s)) ++s;
    if (!*s) break;
    field[count++] = s;
    while (*s && !is_blank(*s)) ++s;
    if (!*s) break;
    *s++ = 0;
  }
  if (count < 2 || field[0][0] == '#') return false;
  // With fewer than four fields s is at the line's end, so the missing ones become empty strings.
  for (int i = count; i < 4; ++i) field[i] = s + strlen(s);
  // Decoding waits until the line is split, or an escaped space would divide a field.
  for (int i = 0; i < 4; ++i) decode_escapes(field[i]);
  m->mnt_fsname = field[0];
  m->mnt_dir = field[1];
  m->mnt_type = field[2];
  m->mnt_opts = field[3];
  m->mnt_freq = 0;
  m->mnt_passno = 0;
  const char *rest = s;
  if (count == 4 && parse_int(rest, &m->mnt_freq)) parse_int(rest, &m->mnt_passno);
  return true;
}

}  // namespace kest
