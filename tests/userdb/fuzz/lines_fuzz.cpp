// libFuzzer target: the passwd, group and shadow line parsers on arbitrary lines. Every field of a
// parsed record lies inside the line and ends there; nothing is read or written outside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "userdb/userdb.h"

namespace {

bool inside(const char *s, const char *line, size_t n) { return s >= line && s < line + n && memchr(s, 0, line + n - s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char *line = static_cast<char *>(malloc(size + 1));
  memcpy(line, data, size);
  line[size] = 0;
  size_t n = size + 1;

  passwd pw;
  char *copy = static_cast<char *>(malloc(n));
  memcpy(copy, line, n);
  if (kest::parse_passwd_line(copy, &pw)) {
    if (!inside(pw.pw_name, copy, n) || !inside(pw.pw_passwd, copy, n) || !inside(pw.pw_gecos, copy, n) ||
        !inside(pw.pw_dir, copy, n) || !inside(pw.pw_shell, copy, n))
      abort();
  }
  memcpy(copy, line, n);
  group gr;
  if (char *list = kest::parse_group_line(copy, &gr)) {
    size_t count = kest::count_group_members(list);
    char **members = static_cast<char **>(malloc((count + 1) * sizeof(char *)));
    kest::split_group_members(list, members);
    for (size_t i = 0; i < count; ++i)
      if (!inside(members[i], copy, n)) abort();
    if (members[count]) abort();
    free(members);
  }
  memcpy(copy, line, n);
  spwd sp;
  if (kest::parse_shadow_line(copy, &sp) == 0 && (!inside(sp.sp_namp, copy, n) || !inside(sp.sp_pwdp, copy, n)))
    abort();
  free(copy);
  free(line);
  return 0;
}
