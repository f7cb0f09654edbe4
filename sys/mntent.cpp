// The mount-table family: setmntent, endmntent, getmntent, getmntent_r, addmntent, hasmntopt.
#include <errno.h>
#include <mntent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/export.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Decodes backslash escapes of up to three octal digits in place; "\0" stays as written.
void decode_escapes(char *s) {
  char *out = s;
  while (*s) {
    if (*s == '\\') {
      int value = 0, digits = 0;
      while (digits < 3 && s[1 + digits] >= '0' && s[1 + digits] <= '7') value = value * 8 + (s[1 + digits++] - '0');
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
    if (v < 0x7fffffff) v = v * 10 + (*s - '0');
    ++s;
  }
  *value = (int)(negative ? -v : v);
  return 1;
}

// Splits one line (without its newline) into the record; false for a comment or a line of
// fewer than two fields.
bool parse_line(char *line, struct mntent *m) {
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
  for (int i = count; i < 4; ++i) field[i] = s + strlen(s);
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

void strip_newline(char *line) {
  size_t n = strlen(line);
  if (n && line[n - 1] == '\n') line[--n] = 0;
  if (n && line[n - 1] == '\r') line[--n] = 0;
}

}  // namespace

extern "C" {

KEST_EXPORT FILE *setmntent(const char *file, const char *mode) { return fopen(file, mode); }

KEST_EXPORT int endmntent(FILE *f) {
  if (f) fclose(f);
  return 1;
}

KEST_EXPORT struct mntent *getmntent_r(FILE *f, struct mntent *m, char *buf, int size) {
  for (;;) {
    if (!fgets(buf, size, f)) return nullptr;
    size_t n = strlen(buf);
    if ((n == 0 || buf[n - 1] != '\n') && (int)n == size - 1) {
      // Too long for the caller's buffer: skip to the end of the line.
      int c;
      while ((c = getc(f)) != EOF && c != '\n') {}
      errno = ERANGE;
      return nullptr;
    }
    strip_newline(buf);
    if (parse_line(buf, m)) return m;
  }
}

KEST_EXPORT struct mntent *getmntent(FILE *f) {
  static char *line;
  static size_t capacity;
  static struct mntent record;
  for (;;) {
    if (getline(&line, &capacity, f) < 0) return nullptr;
    strip_newline(line);
    if (parse_line(line, &record)) return &record;
  }
}

KEST_EXPORT int addmntent(FILE *f, const struct mntent *m) {
  if (fseek(f, 0, SEEK_END) < 0) return 1;
  if (fprintf(f, "%s\t%s\t%s\t%s\t%d\t%d\n", m->mnt_fsname, m->mnt_dir, m->mnt_type, m->mnt_opts, m->mnt_freq,
              m->mnt_passno) < 0)
    return 1;
  return 0;
}

KEST_EXPORT char *hasmntopt(const struct mntent *m, const char *opt) { return strstr(m->mnt_opts, opt); }

}
