/* The user, group and shadow databases against the files and the cache-daemon stand-in that
 * lookups.sh sets up in a private mount namespace. argv[1] names the situation:
 *   files PATH [tcb]  the files alone, no daemon: lookups, enumeration, buffer sizes, the writers
 *                  (writing PATH); tcb: with the per-user shadow files
 *   absent         no daemon, or a socket nobody listens on: names the files lack are not found
 *   daemon         the stand-in answers for names the files lack
 *   nofiles        the stand-in answers, and /etc/passwd and /etc/group are missing
 *   hostile MODE   the stand-in lies in one way: every lookup fails cleanly */
#define _GNU_SOURCE
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <shadow.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ktest.h"

#define GUARD 0xa5

static int group_has(const struct group *g, const char *const *want) {
  int i = 0;
  for (; want[i]; i++)
    if (!g->gr_mem[i] || strcmp(g->gr_mem[i], want[i])) return 0;
  return g->gr_mem[i] == NULL;
}

static int untouched(const unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != GUARD) return 0;
  return 1;
}

/* Every buffer size below the one that works gives ERANGE, a null result and no byte written at
 * or past the size; the smallest working size is returned (0 if none up to max). With `every`
 * unset only a few sizes below are tried. */
static size_t passwd_sizes(const char *name, size_t max, int every) {
  static _Alignas(16) unsigned char buf[200000];
  struct passwd pw, *r;
  size_t need = 0;
  for (size_t lo = 0, hi = max; lo < hi;) { /* the smallest size that works */
    size_t mid = (lo + hi) / 2;
    if (getpwnam_r(name, &pw, (char *)buf, mid, &r) == 0 && r) hi = need = mid; else lo = mid + 1;
  }
  if (!need) return 0;
  for (size_t size = 0; size < need; size += every ? 1 : (need / 7 + 1)) {
    memset(buf, GUARD, need + 64);
    r = &pw;
    int e = getpwnam_r(name, &pw, (char *)buf, size, &r);
    if (e != ERANGE || r != NULL || !untouched(buf + size, need + 64 - size)) {
      KT_CHECK_EQ(e, ERANGE);
      KT_CHECK(r == NULL);
      KT_CHECK_EQ(size, -1); /* names the failing size */
      break;
    }
  }
  return need;
}

static size_t group_sizes(const char *name, size_t max, int every) {
  static _Alignas(16) unsigned char buf[200000];
  struct group gr, *r;
  size_t need = 0;
  for (size_t lo = 0, hi = max; lo < hi;) {
    size_t mid = (lo + hi) / 2;
    if (getgrnam_r(name, &gr, (char *)buf, mid, &r) == 0 && r) hi = need = mid; else lo = mid + 1;
  }
  if (!need) return 0;
  for (size_t size = 0; size < need; size += every ? 1 : (need / 7 + 1)) {
    memset(buf, GUARD, need + 64);
    r = &gr;
    int e = getgrnam_r(name, &gr, (char *)buf, size, &r);
    if (e != ERANGE || r != NULL || !untouched(buf + size, need + 64 - size)) {
      KT_CHECK_EQ(e, ERANGE);
      KT_CHECK(r == NULL);
      KT_CHECK_EQ(size, -1);
      break;
    }
  }
  return need;
}

static void passwd_lookups(void) {
  struct passwd *p = getpwnam("alice");
  KT_CHECK(p != NULL);
  if (p) {
    KT_CHECK_STR(p->pw_passwd, "x");
    KT_CHECK_EQ(p->pw_uid, 1000);
    KT_CHECK_EQ(p->pw_gid, 100);
    KT_CHECK_STR(p->pw_gecos, "Alice Example,,,");
    KT_CHECK_STR(p->pw_dir, "/home/alice");
    KT_CHECK_STR(p->pw_shell, "/bin/bash");
  }
  p = getpwuid(1001);
  KT_CHECK(p && kt_streq(p->pw_name, "bob") && kt_streq(p->pw_passwd, "*") && kt_streq(p->pw_gecos, "") &&
           kt_streq(p->pw_shell, ""));
  /* Malformed lines are skipped: a non-numeric, an empty id, too few fields. */
  errno = 0;
  KT_CHECK(getpwnam("badid") == NULL && getpwnam("emptyid") == NULL && getpwnam("short") == NULL);
  KT_CHECK(getpwnam("# a comment, not an entry") == NULL);
  KT_CHECK_EQ(errno, 0);
  /* Beyond a very long line, and the last line without a newline. */
  p = getpwnam("longuser");
  KT_CHECK(p && strlen(p->pw_gecos) == 100000 && kt_streq(p->pw_dir, "/home/long"));
  p = getpwuid(1004);
  KT_CHECK(p && kt_streq(p->pw_name, "carol"));
  p = getpwnam("last");
  KT_CHECK(p && kt_streq(p->pw_shell, "/bin/sh") && p->pw_uid == 1005);

  /* The _r forms: the smallest buffer is the entry's line. */
  KT_CHECK_EQ(passwd_sizes("alice", 4096, 1), strlen("alice:x:1000:100:Alice Example,,,:/home/alice:/bin/bash") + 1);
  KT_CHECK_EQ(passwd_sizes("last", 4096, 1), strlen("last:x:1005:100:no newline:/home/last:/bin/sh") + 1);
  KT_CHECK_EQ(passwd_sizes("longuser", 200000, 0), 100000 + strlen("longuser:x:1003:100::/home/long:/bin/sh") + 1);
  /* A short entry after a long line needs no more than its own line. */
  KT_CHECK_EQ(passwd_sizes("carol", 4096, 0), strlen("carol:x:1004:1004:Carol:/home/carol:/bin/sh") + 1);
  struct passwd pw, *r = &pw;
  char buf[256];
  KT_CHECK_EQ(getpwnam_r("nosuchuser", &pw, buf, sizeof buf, &r), 0);
  KT_CHECK(r == NULL);
  KT_CHECK_EQ(getpwuid_r(0, &pw, buf, sizeof buf, &r), 0);
  KT_CHECK(r == &pw && kt_streq(pw.pw_name, "root") && kt_streq(pw.pw_dir, "/root"));
}

static void passwd_enumeration(void) {
  static const char *const names[] = {"root", "alice", "bob", "longuser", "carol", "last"};
  for (int round = 0; round < 2; round++) {
    struct passwd *p;
    int n = 0;
    while ((p = getpwent()) != NULL) {
      if (n < 6) KT_CHECK_STR(p->pw_name, names[n]);
      n++;
      if (round == 1 && n == 2) break; /* part-way, then start again */
    }
    KT_CHECK_EQ(n, round ? 2 : 6);
    if (round == 0) KT_CHECK(getpwent() == NULL); /* stays at the end */
    setpwent();
  }
  struct passwd *p = getpwent();
  KT_CHECK(p && kt_streq(p->pw_name, "root"));
  endpwent();
  p = getpwent();
  KT_CHECK(p && kt_streq(p->pw_name, "root"));
  endpwent();
}

static void group_lookups(void) {
  static const char *const users[] = {"alice", "bob", NULL}, *const none[] = {NULL};
  struct group *g = getgrnam("users");
  KT_CHECK(g && g->gr_gid == 100 && kt_streq(g->gr_passwd, "x") && group_has(g, users));
  g = getgrnam("empty");
  KT_CHECK(g && g->gr_gid == 20 && group_has(g, none));
  g = getgrgid(100); /* the first entry with the gid */
  KT_CHECK(g && kt_streq(g->gr_name, "users"));
  KT_CHECK(getgrnam("bad") == NULL);
  g = getgrnam("big");
  int n = 0;
  if (g) while (g->gr_mem[n]) n++;
  KT_CHECK_EQ(n, 2001);
  KT_CHECK(g && kt_streq(g->gr_mem[1999], "m1999") && kt_streq(g->gr_mem[2000], "alice"));
  g = getgrgid(40);
  KT_CHECK(g && kt_streq(g->gr_name, "lastg") && kt_streq(g->gr_mem[0], "alice") && !g->gr_mem[1]);

  /* 16-byte aligned buffers: the member array (members + 1 pointers), then the line. */
  KT_CHECK_EQ(group_sizes("users", 4096, 1), 3 * 8 + strlen("users:x:100:alice,bob") + 1);
  KT_CHECK_EQ(group_sizes("empty", 4096, 1), 8 + strlen("empty:x:20:") + 1);
  KT_CHECK_EQ(group_sizes("big", 200000, 0), 2002 * 8 + strlen("big:x:30:") + 2000 * 6 + 5 + 1);
  /* An unaligned buffer: the array is placed at the next multiple of 16. */
  static _Alignas(16) char buf[4096];
  struct group gr, *r;
  KT_CHECK_EQ(getgrnam_r("users", &gr, buf + 3, 3 * 8 + 22 + 12, &r), ERANGE);
  KT_CHECK_EQ(getgrnam_r("users", &gr, buf + 3, 3 * 8 + 22 + 13, &r), 0);
  KT_CHECK(r == &gr && (char *)gr.gr_mem == buf + 16 && group_has(&gr, users));
  KT_CHECK_EQ(getgrgid_r(12345, &gr, buf, sizeof buf, &r), 0);
  KT_CHECK(r == NULL);
}

static void group_enumeration(void) {
  static const char *const names[] = {"root", "users", "wheel", "empty", "big", "carolg", "dup100", "lastg"};
  struct group *g;
  int n = 0;
  while ((g = getgrent()) != NULL) {
    if (n < 8) KT_CHECK_STR(g->gr_name, names[n]);
    n++;
  }
  KT_CHECK_EQ(n, 8);
  setgrent();
  g = getgrent();
  KT_CHECK(g && kt_streq(g->gr_name, "root"));
  endgrent();
}

/* alice (primary 100) is listed in users (100, counted again), wheel, big and lastg; the daemon
 * adds what it knows. */
static void group_list(const gid_t *want, int count) {
  gid_t groups[16];
  int n = 16;
  KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), count);
  KT_CHECK_EQ(n, count);
  for (int i = 0; i < count && i < n; i++) KT_CHECK_EQ(groups[i], want[i]);
  /* Room for one: the primary group only, and the full count. */
  memset(groups, 0, sizeof groups);
  n = 1;
  KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), -1);
  KT_CHECK_EQ(n, count);
  KT_CHECK_EQ(groups[0], 100);
  KT_CHECK_EQ(groups[1], 0);
  /* Room for three of them. */
  n = 3;
  KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), -1);
  KT_CHECK_EQ(n, count);
  KT_CHECK(groups[0] == want[0] && groups[1] == want[1] && groups[2] == want[2] && groups[3] == 0);
  n = 0;
  KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), -1);
  KT_CHECK_EQ(n, count);
  n = 16;
  KT_CHECK_EQ(getgrouplist("nobody-at-all", 7, groups, &n), 1);
  KT_CHECK(n == 1 && groups[0] == 7);
}

static void shadow_entries(int tcb) {
  struct spwd sp, *r;
  char buf[1024];
  KT_CHECK_EQ(getspnam_r("", &sp, buf, sizeof buf, &r), EINVAL);
  KT_CHECK_EQ(getspnam_r(".hidden", &sp, buf, sizeof buf, &r), EINVAL);
  KT_CHECK_EQ(getspnam_r("a/b", &sp, buf, sizeof buf, &r), EINVAL);
  KT_CHECK_EQ(getspnam_r("alice", &sp, buf, 5 + 99, &r), ERANGE);
  KT_CHECK_EQ(getspnam_r("alice", &sp, buf, 5 + 100, &r), 0);
  KT_CHECK(r == &sp && kt_streq(sp.sp_pwdp, "$6$salt$hash") && sp.sp_lstchg == 19001 && sp.sp_min == 0 &&
           sp.sp_max == 99999 && sp.sp_warn == 7 && sp.sp_inact == 30 && sp.sp_expire == 20000 &&
           sp.sp_flag == (unsigned long)-1);
  struct spwd *e = getspnam("empty");
  KT_CHECK(e && e->sp_lstchg == -1 && e->sp_min == -1 && e->sp_max == -1 && e->sp_warn == -1 &&
           e->sp_inact == -1 && e->sp_expire == -1 && e->sp_flag == (unsigned long)-1);
  KT_CHECK(getspnam("bad") == NULL);
  /* A line that does not fit the buffer is ERANGE; one that fits is found. */
  KT_CHECK_EQ(getspnam_r("longs", &sp, buf, 200, &r), ERANGE);
  KT_CHECK(r == NULL);
  KT_CHECK_EQ(getspnam_r("longs", &sp, buf, sizeof buf, &r), 0);
  KT_CHECK(r && strlen(sp.sp_pwdp) == 300 && sp.sp_flag == 7);
  /* After an overlong line, with a small buffer. */
  KT_CHECK_EQ(getspnam_r("tcbuser", &sp, buf, 200, &r), 0);
  KT_CHECK(r && kt_streq(sp.sp_pwdp, "fromtcb") && sp.sp_lstchg == 2);
  KT_CHECK_EQ(getspnam_r("last", &sp, buf, sizeof buf, &r), 0);
  KT_CHECK(r && sp.sp_flag == 7);
  KT_CHECK_EQ(getspnam_r("nosuchuser", &sp, buf, sizeof buf, &r), 0);
  KT_CHECK(r == NULL);
  /* The per-user file must be a regular file, reached without a symbolic link. */
  if (tcb) {
    KT_CHECK_EQ(getspnam_r("diruser", &sp, buf, sizeof buf, &r), EINVAL);
    KT_CHECK_EQ(getspnam_r("linkuser", &sp, buf, sizeof buf, &r), ELOOP);
  }
  KT_CHECK(getspent() == NULL);
  setspent();
  endspent();
  KT_CHECK(lckpwdf() == 0 && ulckpwdf() == 0);
}

static void writers(const char *path) {
  FILE *f = fopen(path, "w+");
  KT_CHECK(f != NULL);
  if (!f) return;
  struct passwd pw = {"writer", "x", 4000, 4001, "The Writer", "/home/w", "/bin/sh"};
  KT_CHECK_EQ(putpwent(&pw, f), 0);
  char *members[] = {"alice", "bob", NULL}, *no_members[] = {NULL};
  struct group gr = {"team", "", 4002, members}, lone = {"lone", "x", 4003, no_members};
  KT_CHECK_EQ(putgrent(&gr, f), 0);
  KT_CHECK_EQ(putgrent(&lone, f), 0);
  struct spwd sp = {"writer", "hash", -1, 0, 99999, -1, -1, -1, (unsigned long)-1};
  KT_CHECK_EQ(putspent(&sp, f), 0);
  struct spwd sp2 = {NULL, NULL, 1, 2, 3, 4, 5, 6, 7};
  KT_CHECK_EQ(putspent(&sp2, f), 0);
  rewind(f);
  char text[512];
  size_t n = fread(text, 1, sizeof text - 1, f);
  text[n] = 0;
  KT_CHECK_STR(text,
               "writer:x:4000:4001:The Writer:/home/w:/bin/sh\n"
               "team::4002:alice,bob\n"
               "lone:x:4003:\n"
               "writer:hash::0:99999::::\n"
               "::1:2:3:4:5:6:7\n");
  /* And read back with the stream readers. */
  rewind(f);
  struct passwd *p = fgetpwent(f);
  KT_CHECK(p && kt_streq(p->pw_name, "writer") && p->pw_uid == 4000 && p->pw_gid == 4001 &&
           kt_streq(p->pw_gecos, "The Writer") && kt_streq(p->pw_shell, "/bin/sh"));
  struct group *g = fgetgrent(f); /* the passwd line was consumed; next are the groups */
  static const char *const team[] = {"alice", "bob", NULL};
  KT_CHECK(g && kt_streq(g->gr_name, "team") && g->gr_gid == 4002 && group_has(g, team));
  g = fgetgrent(f);
  KT_CHECK(g && kt_streq(g->gr_name, "lone") && !g->gr_mem[0]);
  struct spwd *s = fgetspent(f);
  KT_CHECK(s && kt_streq(s->sp_namp, "writer") && s->sp_lstchg == -1 && s->sp_min == 0 && s->sp_max == 99999 &&
           s->sp_flag == (unsigned long)-1);
  fclose(f);
  remove(path);
}

static void absent(void) {
  /* No daemon to ask: not found, and errno as it was. */
  errno = 4321;
  KT_CHECK(getpwnam("cacheuser") == NULL);
  KT_CHECK(getpwuid(5000) == NULL);
  KT_CHECK(getgrnam("cachegroup") == NULL);
  KT_CHECK(getgrgid(5000) == NULL);
  KT_CHECK_EQ(errno, 4321);
  struct passwd pw, *r;
  char buf[512];
  KT_CHECK_EQ(getpwnam_r("cacheuser", &pw, buf, sizeof buf, &r), 0);
  KT_CHECK(r == NULL);
  static const gid_t want[] = {100, 100, 10, 30, 40};
  group_list(want, 5);
  KT_CHECK(getpwnam("alice") != NULL);
}

static void daemon_answers(void) {
  errno = 4321;
  struct passwd *p = getpwnam("cacheuser");
  KT_CHECK(p && p->pw_uid == 5000 && p->pw_gid == 5000 && kt_streq(p->pw_gecos, "Cache User") &&
           kt_streq(p->pw_dir, "/home/cacheuser") && kt_streq(p->pw_shell, "/bin/sh") && kt_streq(p->pw_passwd, "x"));
  p = getpwuid(5000);
  KT_CHECK(p && kt_streq(p->pw_name, "cacheuser"));
  /* Names the files have are answered from the files. */
  p = getpwnam("alice");
  KT_CHECK(p && p->pw_uid == 1000);
  static const char *const members[] = {"alice", "cacheuser", NULL}, *const none[] = {NULL};
  struct group *g = getgrnam("cachegroup");
  KT_CHECK(g && g->gr_gid == 5000 && group_has(g, members));
  g = getgrgid(5001);
  KT_CHECK(g && kt_streq(g->gr_name, "cacheempty") && kt_streq(g->gr_passwd, "*") && group_has(g, none));
  /* Not found by the daemon either. */
  KT_CHECK(getpwnam("nobody-anywhere") == NULL && getgrgid(7777) == NULL);
  KT_CHECK_EQ(errno, 4321);
  /* A name longer than the daemon takes is not asked about. */
  char long_name[300];
  memset(long_name, 'n', sizeof long_name - 1);
  long_name[sizeof long_name - 1] = 0;
  KT_CHECK(getpwnam(long_name) == NULL && getgrnam(long_name) == NULL);
  KT_CHECK_EQ(errno, 4321);

  /* The _r forms: the daemon's strings, exactly. */
  KT_CHECK_EQ(passwd_sizes("cacheuser", 4096, 1), 10 + 2 + 11 + 16 + 8);
  KT_CHECK_EQ(group_sizes("cachegroup", 4096, 1), 3 * 8 + 11 + 2 + 6 + 10);
  struct group gr, *r;
  static _Alignas(16) char buf[512];
  KT_CHECK_EQ(getgrnam_r("cacheempty", &gr, buf, sizeof buf, &r), 0);
  KT_CHECK(r == &gr && !gr.gr_mem[0] && kt_streq(gr.gr_name, "cacheempty"));

  /* The daemon's gid 100 is the file's and counted once; 5000 comes last. */
  static const gid_t want[] = {100, 100, 10, 30, 40, 5000};
  group_list(want, 6);
  gid_t groups[4];
  int n = 4;
  KT_CHECK_EQ(getgrouplist("cacheuser", 5000, groups, &n), 1);
  KT_CHECK(n == 1 && groups[0] == 5000);
}

/* Without /etc/passwd and /etc/group the daemon still answers. */
static void no_files(void) {
  errno = 4321;
  struct passwd *p = getpwnam("cacheuser");
  KT_CHECK(p && p->pw_uid == 5000);
  KT_CHECK(getpwnam("alice") == NULL);
  struct group *g = getgrgid(5000);
  KT_CHECK(g && kt_streq(g->gr_name, "cachegroup"));
  KT_CHECK(getpwent() == NULL && getgrent() == NULL);
  KT_CHECK_EQ(errno, ENOENT); /* the iterators report the missing file */
  /* The daemon's 100 is the primary group, stored once. */
  gid_t groups[8];
  int n = 8;
  KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), 2);
  KT_CHECK(n == 2 && groups[0] == 100 && groups[1] == 5000);
}

static void hostile(const char *mode) {
  int huge = !strcmp(mode, "huge"), negative = !strcmp(mode, "negative");
  int expected = negative ? ENOMEM : EIO;
  errno = 0;
  if (!strcmp(mode, "members")) { /* a lie about group members only */
    KT_CHECK(getgrnam("cachegroup") == NULL);
    KT_CHECK_EQ(errno, EIO);
    return;
  }
  KT_CHECK(getpwnam("cacheuser") == NULL);
  if (huge) KT_CHECK(errno == EIO || errno == ENOMEM); else KT_CHECK_EQ(errno, expected);
  struct passwd pw, *pr = &pw;
  static char buf[4096];
  int e = getpwuid_r(5000, &pw, buf, sizeof buf, &pr);
  KT_CHECK(pr == NULL);
  if (huge) KT_CHECK(e == EIO || e == ENOMEM); else KT_CHECK_EQ(e, expected);
  errno = 0;
  KT_CHECK(getgrnam("cacheempty") == NULL);
  KT_CHECK(errno == EIO || errno == ENOMEM);
  struct group gr, *gp = &gr;
  e = getgrnam_r("cachegroup", &gr, buf, sizeof buf, &gp);
  KT_CHECK(gp == NULL && (e == EIO || e == ENOMEM));
  /* The group list has no lengths or strings to lie about. */
  if (!negative && strcmp(mode, "zero") && strcmp(mode, "mismatch") && strcmp(mode, "unterminated")) {
    gid_t groups[8];
    int n = 8;
    KT_CHECK_EQ(getgrouplist("alice", 100, groups, &n), -1);
  }
  /* The files still answer. */
  KT_CHECK(getpwnam("alice") != NULL && getgrnam("users") != NULL);
}

int main(int argc, char **argv) {
  const char *what = argc > 1 ? argv[1] : "";
  if (!strcmp(what, "files")) {
    passwd_lookups();
    passwd_enumeration();
    group_lookups();
    group_enumeration();
    static const gid_t want[] = {100, 100, 10, 30, 40};
    group_list(want, 5);
    shadow_entries(argc > 3 && !strcmp(argv[3], "tcb"));
    writers(argc > 2 ? argv[2] : "/tmp/kest-userdb-written");
  } else if (!strcmp(what, "absent")) {
    absent();
  } else if (!strcmp(what, "daemon")) {
    daemon_answers();
  } else if (!strcmp(what, "nofiles")) {
    no_files();
  } else if (!strcmp(what, "hostile") && argc > 2) {
    hostile(argv[2]);
  } else {
    kt_write(2, "usage: lookups files PATH | absent | daemon | nofiles | hostile MODE\n");
    return 2;
  }
  return kt_finish();
}
