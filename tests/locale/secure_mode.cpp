// Catalogues and secure mode: with changed privileges KEST_LOCPATH is ignored, so a locale name
// loads no file and translates nothing; the same file loads once the process is not secure. Also
// the shared map records: one per name, whatever the category.
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"
#include "locale/locale_object.h"

using namespace kest;

namespace {

// A catalogue with the one entry "Interrupt" -> "Unterbrechung".
void write_catalogue(const char *path) {
  static const char original[] = "Interrupt", translation[] = "Unterbrechung";
  unsigned char mo[128] = {};
  u32 words[9] = {0x950412de, 0, 1, 28, 36, sizeof original - 1, 44, sizeof translation - 1,
                  44 + sizeof original};
  memcpy(mo, words, 20);
  memcpy(mo + 28, words + 5, 8);
  memcpy(mo + 36, words + 7, 8);
  memcpy(mo + 44, original, sizeof original);
  memcpy(mo + 44 + sizeof original, translation, sizeof translation);
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  KT_CHECK(fd >= 0);
  usize n = 44 + sizeof original + sizeof translation;
  KT_CHECK_EQ(write(fd, mo, n), (long)n);
  close(fd);
}

}  // namespace

int main() {
  char dir[64], a[96], b[96];
  snprintf(dir, sizeof dir, "/tmp/kest-secure-%d", (int)getpid());
  KT_CHECK_EQ(mkdir(dir, 0700), 0);
  snprintf(a, sizeof a, "%s/de_SEC", dir);
  snprintf(b, sizeof b, "%s/de_OK", dir);
  write_catalogue(a);
  write_catalogue(b);
  setenv("KEST_LOCPATH", dir, 1);

  libc_globals.secure_mode = 1;
  KT_CHECK_STR(setlocale(LC_MESSAGES, "de_SEC"), "de_SEC");
  KT_CHECK_STR(strsignal(2), "Interrupt");
  libc_globals.secure_mode = 0;
  KT_CHECK_STR(setlocale(LC_MESSAGES, "de_OK"), "de_OK");
  KT_CHECK_STR(strsignal(2), "Unterbrechung");

  // One record per name, shared by every category that names it; C and POSIX have none.
  lock_guard g(locale_state_lock);
  const locale_category_map *m = resolve_category(5, "de_OK");
  KT_CHECK(m == resolve_category(2, "de_OK"));
  KT_CHECK(m->map_size > 20);
  KT_CHECK(resolve_category(0, "C") == nullptr && resolve_category(0, "POSIX") == nullptr);
  KT_CHECK(resolve_category(0, "C.UTF-8") == &builtin_utf8_map);
  KT_CHECK(resolve_category(3, "C.UTF-8") == nullptr);
  KT_CHECK(resolve_category(0, "../de_OK") == &builtin_utf8_map);
  unlink(a);
  unlink(b);
  rmdir(dir);
  return kt_finish();
}
