// The mount-table family: setmntent, endmntent, getmntent, getmntent_r, addmntent, hasmntopt.
#include <errno.h>
#include <mntent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/export.h"
#include "sys/mount_line.h"

namespace {

// Removes one trailing newline; the last line of a file may have none, and an empty string is left
// alone.
void strip_newline(char *line) {
  size_t n = strlen(line);
  if (n && line[n - 1] == '\n') line[--n] = 0;
}

}  // namespace

extern "C" {

KEST_EXPORT FILE *setmntent(const char *file, const char *mode) { return fopen(file, mode); }

// A null stream is accepted, and the result is 1 even if fclose fails.
KEST_EXPORT int endmntent(FILE *f) {
  if (f) fclose(f);
  return 1;
}

KEST_EXPORT struct mntent *getmntent_r(FILE *f, struct mntent *m, char *buf, int size) {
  for (;;) {
    if (!fgets(buf, size, f)) return nullptr;
    size_t n = strlen(buf);
    // With size 8, fgets stores at most 7 characters, so 7 of them without a newline are taken as
    // a cut line.
    if ((n == 0 || buf[n - 1] != '\n') && (int)n == size - 1) {
      // Too long for the caller's buffer: skip to the end of the line.
      int c;
      while ((c = getc(f)) != EOF && c != '\n') {}
      errno = ERANGE;
      return nullptr;
    }
    strip_newline(buf);
    // Comments and lines with too few fields are passed over by going round again.
    if (kest::parse_mount_line(buf, m)) return m;
  }
}

KEST_EXPORT struct mntent *getmntent(FILE *f) {
  // The buffer and the record are shared by all calls, so each result lasts only until the next
  // call.
  static char *line;
  static size_t capacity;
  static struct mntent record;
  for (;;) {
    if (getline(&line, &capacity, f) < 0) return nullptr;
    strip_newline(line);
    if (kest::parse_mount_line(line, &record)) return &record;
  }
}

KEST_EXPORT int addmntent(FILE *f, const struct mntent *m) {
  // The entry goes at the end, wherever the stream was positioned.
  if (fseek(f, 0, SEEK_END) < 0) return 1;
  if (fprintf(f, "%s\t%s\t%s\t%s\t%d\t%d\n", m->mnt_fsname, m->mnt_dir, m->mnt_type, m->mnt_opts, m->mnt_freq,
              m->mnt_passno) < 0)
    return 1;
  return 0;
}

KEST_EXPORT char *hasmntopt(const struct mntent *m, const char *opt) { return strstr(m->mnt_opts, opt); }

}
