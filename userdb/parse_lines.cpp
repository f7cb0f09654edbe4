// The colon-separated line formats of /etc/passwd, /etc/group and /etc/shadow.
#include <string.h>

#include "userdb/userdb.h"

namespace kest {

namespace {

// The field ending at the next ':' (made a terminator); null when there is none.
char *field(char *&p) {
  char *start = p, *end = strchr(p, ':');
  if (!end) return nullptr;
  *end = 0;
  p = end + 1;
  return start;
}

// A run of decimal digits, which must be followed by ':'. An empty run is not an id: reading it as
// 0 would turn a damaged line into one for the superuser.
bool id_field(char *&p, u32 &v) {
  if (*p < '0' || *p > '9') return false;
  u32 x = 0;
  for (; *p >= '0' && *p <= '9'; ++p) x = x * 10 + (u32)(*p - '0');
  if (*p != ':') return false;
  ++p;
  v = x;
  return true;
}

// The name ends at the first ':' after its first character.
char *name_field(char *&p) {
  if (!*p) return nullptr;
  char *end = strchr(p + 1, ':');
  if (!end) return nullptr;
  char *start = p;
  *end = 0;
  p = end + 1;
  return start;
}

}  // namespace

bool parse_passwd_line(char *line, passwd *pw) {
  char *p = line, *name, *password, *gecos, *dir;
  u32 uid, gid;
  if (!(name = name_field(p)) || !(password = field(p)) || !id_field(p, uid) || !id_field(p, gid) ||
      !(gecos = field(p)) || !(dir = field(p)))
    return false;
  pw->pw_name = name;
  pw->pw_passwd = password;
  pw->pw_uid = uid;
  pw->pw_gid = gid;
  pw->pw_gecos = gecos;
  pw->pw_dir = dir;
  pw->pw_shell = p;
  return true;
}

char *parse_group_line(char *line, group *gr) {
  char *p = line, *name, *password;
  u32 gid;
  if (!(name = name_field(p)) || !(password = field(p)) || !id_field(p, gid)) return nullptr;
  gr->gr_name = name;
  gr->gr_passwd = password;
  gr->gr_gid = gid;
  return p;
}

usize count_group_members(const char *list) {
  if (!*list) return 0;
  usize n = 1;
  for (; *list; ++list) n += *list == ',';
  return n;
}

void split_group_members(char *list, char **members) {
  usize n = 0;
  if (*list) {
    members[n++] = list;
    for (; *list; ++list)
      if (*list == ',') {
        *list = 0;
        members[n++] = list + 1;
      }
  }
  members[n] = nullptr;
}

namespace {

// An empty field reads as -1; otherwise decimal digits followed by the separator.
bool shadow_number(char *&p, char separator, unsigned long &v) {
  if (*p == separator) {
    v = (unsigned long)-1;
  } else {
    if (*p < '0' || *p > '9') return false;
    unsigned long x = 0;
    for (; *p >= '0' && *p <= '9'; ++p) x = x * 10 + (unsigned long)(*p - '0');
    if (*p != separator) return false;
    v = x;
  }
  if (*p) ++p;
  return true;
}

}  // namespace

int parse_shadow_line(char *line, spwd *sp) {
  char *p = line, *name, *password;
  if (!(name = field(p)) || !(password = field(p))) return -1;
  unsigned long v[7];
  for (int i = 0; i < 7; ++i) {
    // The last field ends the line (at its newline, if the line still has one).
    char separator = i < 6 ? ':' : (strchr(p, '\n') ? '\n' : 0);
    if (!shadow_number(p, separator, v[i])) return -1;
  }
  sp->sp_namp = name;
  sp->sp_pwdp = password;
  sp->sp_lstchg = (long)v[0];
  sp->sp_min = (long)v[1];
  sp->sp_max = (long)v[2];
  sp->sp_warn = (long)v[3];
  sp->sp_inact = (long)v[4];
  sp->sp_expire = (long)v[5];
  sp->sp_flag = v[6];
  return 0;
}

}  // namespace kest
