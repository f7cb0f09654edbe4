/* The small utilities: err/warn output, the mount table, fmtmsg and MSGVERB, radix-64, the
 * one-line queries, lockf between processes, the shells list and the user-accounting stubs. */
#define _GNU_SOURCE
#include <err.h>
#include <errno.h>
#include <fcntl.h>
#include <fmtmsg.h>
#include <mntent.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utmp.h>
#include <utmpx.h>

#include "ktest.h"

/* Calls each library utility and compares its results, output and errno with fixed expectations.
   Code that ends the process, changes its environment or standard error, or must act as a second
   process runs through kt_run_child, which fills a struct kt_child with the captured standard
   error and the exit status; most functions run there encode their verdict in that status. The
   daemon case answers over a pipe instead, because the process it examines is no longer the direct
   child. Scratch files carry the process ID in their names, so simultaneous runs do not collide. */
extern char *__progname;

static int do_warn(void *arg) {
  (void)arg;
  /* errno is set anew before each call that appends its text, so every line of the output proves
     which value was read. */
  errno = ENOENT;
  warn("open %s", "x");
  errno = EACCES;
  warn(NULL);
  warnx("plain %d", 7);
  warnx(NULL);
  errno = EPERM;
  /* err does not return: it prints and exits with 3, the status check_err looks for. */
  err(3, "fatal");
}

static int do_errx(void *arg) {
  (void)arg;
  errx(5, "bye");
}

static void check_err(void) {
  static struct kt_child c;
  char want[512];
  KT_CHECK(kt_run_child(do_warn, 0, &c) == 0);
  snprintf(want, sizeof want,
           "%s: open x: %s\n%s: %s\n%s: plain 7\n%s: \n%s: fatal: %s\n", __progname, strerror(ENOENT), __progname,
           strerror(EACCES), __progname, __progname, __progname, strerror(EPERM));
  KT_CHECK_STR(c.err, want);
  KT_CHECK(c.exited && c.status == 3);
  KT_CHECK(kt_run_child(do_errx, 0, &c) == 0);
  snprintf(want, sizeof want, "%s: bye\n", __progname);
  KT_CHECK_STR(c.err, want);
  KT_CHECK(c.exited && c.status == 5);
}

static void check_mount_table(void) {
  char path[64], buf[64];
  struct mntent m, *e;
  FILE *f;
  snprintf(path, sizeof path, "/tmp/kest-mtab-%d", (int)getpid());
  f = fopen(path, "w");
  fputs("# comment line\n"
        "\n"
        "onlyone\n"
        "/dev/sda1 / ext4 rw,relatime 0 1\n"
        "/dev/with\\040space /mnt/a\\134b vfat ro,noatime\n"
        "tmpfs /tmp tmpfs defaults 1\n"
        "this-line-is-far-too-long-for-the-small-buffer-of-the-caller /x y z 0 0\n"
        "proc /proc proc rw 0 0\n"
        "esc\\0 /b\\18 t o 2 3\n",
        f);
  fclose(f);
  f = setmntent(path, "r");
  KT_CHECK(f != 0);
  /* The comment, the blank line and the line with a single field are all skipped, so the first
     entry returned is /dev/sda1. */
  e = getmntent_r(f, &m, buf, sizeof buf);
  KT_CHECK(e == &m);
  KT_CHECK_STR(m.mnt_fsname, "/dev/sda1");
  KT_CHECK_STR(m.mnt_dir, "/");
  KT_CHECK_STR(m.mnt_type, "ext4");
  KT_CHECK_STR(m.mnt_opts, "rw,relatime");
  KT_CHECK(m.mnt_freq == 0 && m.mnt_passno == 1);
  KT_CHECK_STR(hasmntopt(&m, "relatime"), "relatime");
  KT_CHECK(hasmntopt(&m, "noexec") == 0);
  e = getmntent_r(f, &m, buf, sizeof buf);
  KT_CHECK(e != 0);
  /* Octal escapes are decoded in the fields: \040 is a space and \134 a backslash. The two numbers
     missing at the end of this line read as 0. */
  KT_CHECK_STR(m.mnt_fsname, "/dev/with space");
  KT_CHECK_STR(m.mnt_dir, "/mnt/a\\b");
  KT_CHECK(m.mnt_freq == 0 && m.mnt_passno == 0);
  e = getmntent_r(f, &m, buf, sizeof buf);
  KT_CHECK(e != 0 && m.mnt_freq == 1 && m.mnt_passno == 0);
  errno = 0;
  /* This line has 71 characters and buf holds 64 bytes. The call must fail with ERANGE and also
     consume the rest of the line, or the next call would return its tail instead of the proc
     entry. */
  KT_CHECK(getmntent_r(f, &m, buf, sizeof buf) == 0);
  KT_CHECK_EQ(errno, ERANGE);
  e = getmntent_r(f, &m, buf, sizeof buf);
  KT_CHECK(e != 0);
  KT_CHECK_STR(m.mnt_fsname, "proc");
  e = getmntent_r(f, &m, buf, sizeof buf);
  KT_CHECK(e != 0);
  /* An escape that would give a zero byte stays as text, since the byte would end the string
     early. In \18 the 8 is not an octal digit, so the escape stops after the 1 and yields byte 1
     followed by '8'. */
  KT_CHECK_STR(m.mnt_fsname, "esc\\0");
  KT_CHECK_STR(m.mnt_dir, "/b\0018");
  KT_CHECK(m.mnt_freq == 2 && m.mnt_passno == 3);
  KT_CHECK(getmntent_r(f, &m, buf, sizeof buf) == 0);
  endmntent(f);

  /* addmntent appends; getmntent has no length limit. */
  f = setmntent(path, "a+");
  m.mnt_fsname = "new";
  m.mnt_dir = "/new";
  m.mnt_type = "nfs";
  m.mnt_opts = "soft";
  m.mnt_freq = 4;
  m.mnt_passno = 5;
  KT_CHECK_EQ(addmntent(f, &m), 0);
  /* Appending leaves the position at the end of the file, so reading needs a rewind first. */
  rewind(f);
  int count = 0, saw_new = 0, saw_long = 0;
  while ((e = getmntent(f))) {
    count++;
    saw_long |= strncmp(e->mnt_fsname, "this-line", 9) == 0;
    saw_new |= strcmp(e->mnt_fsname, "new") == 0 && e->mnt_freq == 4 && e->mnt_passno == 5;
  }
  /* Six entries from the original text, now including the long line that did not fit the caller's
     buffer, plus the appended one. */
  KT_CHECK_EQ(count, 7);
  KT_CHECK(saw_new && saw_long);
  endmntent(f);
  KT_CHECK_EQ(endmntent(0), 1);
  unlink(path);

  /* The real table of this process. */
  f = setmntent("/proc/self/mounts", "r");
  KT_CHECK(f != 0);
  count = 0;
  int root_seen = 0;
  while ((e = getmntent(f))) {
    count++;
    root_seen |= strcmp(e->mnt_dir, "/") == 0;
  }
  KT_CHECK(count > 0 && root_seen);
  endmntent(f);
}

/* One fmtmsg call with its expected standard error. A null msgverb means the variable is unset; a
   null string argument leaves that component out of the message. */
struct fmt_case {
  const char *msgverb;
  long classification;
  const char *label;
  int severity;
  const char *text, *action, *tag;
  const char *want;
};

/* The cases cover the selection by MSGVERB: "severity:tag" drops label, text and action, while an
   unknown keyword such as "bogus" voids the whole setting and everything is printed. Severity 9
   has no name, so no severity appears. */
static const struct fmt_case fmt_cases[] = {
    {0, MM_PRINT, "app:x", MM_ERROR, "bad", "retry", "app:1", "app:x: ERROR: bad\nTO FIX: retry app:1\n"},
    {"text", MM_PRINT, "app:x", MM_ERROR, "bad", 0, 0, "bad\n"},
    {"severity:tag", MM_PRINT, "l:x", MM_HALT, "t", "a", "T", "HALT: T\n"},
    {"label:bogus", MM_PRINT, "l:x", MM_WARNING, "t", 0, 0, "l:x: WARNING: t\n"},
    {0, MM_PRINT, 0, MM_INFO, "t", 0, 0, "INFO: t\n"},
    {0, MM_PRINT, 0, 9, "t", 0, 0, "t\n"},
};

/* Runs in a child so that the MSGVERB change does not leak into the next case; the fmtmsg result
   becomes the exit status. */
static int run_fmtmsg(void *arg) {
  const struct fmt_case *c = arg;
  if (c->msgverb) setenv("MSGVERB", c->msgverb, 1);
  else unsetenv("MSGVERB");
  return fmtmsg(c->classification, c->label, c->severity, c->text, c->action, c->tag);
}

/* With descriptor 2 closed the message cannot be written, and fmtmsg must report MM_NOMSG. This
   result is mapped to status 0. */
static int fmtmsg_no_stderr(void *arg) {
  (void)arg;
  close(2);
  return fmtmsg(MM_PRINT, "a:b", MM_ERROR, "x", 0, 0) == MM_NOMSG ? 0 : 1;
}

static void check_fmtmsg(void) {
  static struct kt_child c;
  for (unsigned i = 0; i < sizeof fmt_cases / sizeof fmt_cases[0]; i++) {
    KT_CHECK(kt_run_child(run_fmtmsg, (void *)&fmt_cases[i], &c) == 0);
    KT_CHECK_STR(c.err, fmt_cases[i].want);
    KT_CHECK_EQ(c.status, MM_OK);
  }
  KT_CHECK(kt_run_child(fmtmsg_no_stderr, 0, &c) == 0);
  KT_CHECK_EQ(c.status, 0);
}

static void check_radix64(void) {
  /* Digits run from the least significant up, with '.' as 0 and '/' as 1, so 64 is "./". For -1
     the low 32 bits are used: five 'z' digits hold 30 of them, and the remaining two bits give 3,
     written '1'. */
  static const struct { long n; const char *s; } cases[] = {
      {0, ""}, {1, "/"}, {63, "z"}, {64, "./"}, {0x7fffffff, "zzzzz/"}, {-1, "zzzzz1"}, {123456789, "JowK5"}};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    KT_CHECK_STR(l64a(cases[i].n), cases[i].s);
    /* The casts keep the low 32 bits and extend their sign, which is how a64l returns its value:
       "zzzzz1" comes back as -1, not as 4294967295. */
    KT_CHECK_EQ(a64l(cases[i].s), (long)(int)(unsigned)cases[i].n);
  }
  KT_CHECK_EQ(a64l("./"), 64);
  KT_CHECK_EQ(a64l("/!zz"), 1);       /* stops at a character outside the alphabet */
  KT_CHECK_EQ(a64l("zzzzzzzz"), -1);  /* at most six digits */
  /* Bits above the low 32 are dropped, leaving 1. */
  KT_CHECK_STR(l64a(0x100000000L + 1), "/");
}

/* Runs while the parent holds bytes 0 to 9. Each failed expectation has its own return value, so
   the status tells which step broke. lockf counts from the current file offset, hence the seek
   before each region. */
static int lock_probe(void *arg) {
  int fd = *(int *)arg;
  lseek(fd, 0, SEEK_SET);
  if (lockf(fd, F_TEST, 10) != -1 || errno != EACCES) return 1;
  if (lockf(fd, F_TLOCK, 10) != -1 || (errno != EACCES && errno != EAGAIN)) return 2;
  if (lockf(fd, F_TEST, -0) == 0) return 3;  /* 0: to the end of the file, overlaps */
  lseek(fd, 20, SEEK_SET);
  if (lockf(fd, F_TEST, 10) != 0) return 4;  /* outside the held region */
  if (lockf(fd, F_TLOCK, 10) != 0) return 5;
  return 0;
}

static void check_queries(void) {
  static struct kt_child c;
  char buf[64];
  double loads[4] = {-1, -1, -1, -1};
  unsigned char entropy[257];
  KT_CHECK_EQ(getloadavg(loads, -1), -1);
  KT_CHECK_EQ(getloadavg(loads, 0), 0);
  /* Only three averages exist, so asking for four returns 3 and leaves the fourth element at its
     initial -1. */
  KT_CHECK_EQ(getloadavg(loads, 4), 3);
  KT_CHECK(loads[0] >= 0 && loads[2] >= 0 && loads[3] == -1);
  KT_CHECK_EQ(getloadavg(loads, 1), 1);
  KT_CHECK_EQ(gethostid(), 0);
  KT_CHECK_EQ(getdomainname(buf, sizeof buf), 0);
  errno = 0;
  KT_CHECK_EQ(getdomainname(buf, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  setenv("LOGNAME", "someone", 1);
  KT_CHECK_STR(getlogin(), "someone");
  unsetenv("LOGNAME");
  KT_CHECK(getlogin() == 0);
  {
    struct passwd *pw = getpwuid(geteuid());
    char name[L_cuserid];
    KT_CHECK(cuserid(name) == name);
    /* A name that does not fit in L_cuserid bytes with its terminator, or a user without a passwd
       entry, must give an empty string. */
    if (pw && strlen(pw->pw_name) < L_cuserid) {
      KT_CHECK_STR(name, pw->pw_name);
      KT_CHECK_STR(cuserid(0), pw->pw_name);
    } else {
      KT_CHECK_STR(name, "");
    }
  }
  KT_CHECK_STR(ctermid(0), "/dev/tty");
  KT_CHECK(ctermid(buf) == buf);
  KT_CHECK_STR(buf, "/dev/tty");
  memset(entropy, 0, sizeof entropy);
  KT_CHECK_EQ(getentropy(entropy, 256), 0);
  int nonzero = 0;
  for (int i = 0; i < 256; i++) nonzero += entropy[i] != 0;
  /* About one of 256 random bytes is expected to be zero, so more than 200 nonzero ones is
     practically certain. The last element of the array lies past the request and must stay 0. */
  KT_CHECK(nonzero > 200);
  KT_CHECK_EQ(entropy[256], 0);
  errno = 0;
  KT_CHECK_EQ(getentropy(entropy, 257), -1);
  KT_CHECK_EQ(errno, EIO);
  KT_CHECK_EQ(getentropy(entropy, 0), 0);

  /* lockf: a region locked here is seen by another process. */
  snprintf(buf, sizeof buf, "/tmp/kest-lockf-%d", (int)getpid());
  int fd = open(buf, O_RDWR | O_CREAT | O_TRUNC, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(write(fd, "0123456789abcdefghijklmnopqrstuvwxyz", 36), 36);
  /* The write left the offset at 36; without this seek the lock would cover bytes 36 to 45 instead
     of 0 to 9. */
  lseek(fd, 0, SEEK_SET);
  KT_CHECK_EQ(lockf(fd, F_LOCK, 10), 0);
  KT_CHECK_EQ(lockf(fd, F_TEST, 10), 0); /* our own lock does not count */
  KT_CHECK(kt_run_child(lock_probe, &fd, &c) == 0);
  KT_CHECK_EQ(c.status, 0);
  KT_CHECK_EQ(lockf(fd, F_ULOCK, 10), 0);
  errno = 0;
  KT_CHECK_EQ(lockf(fd, 99, 10), -1);
  KT_CHECK_EQ(errno, EINVAL);
  close(fd);
  unlink(buf);

  /* ttyname on something that is not a terminal. */
  errno = 0;
  KT_CHECK(ttyname(fd) == 0);
  /* ttyname_r returns the error number itself rather than -1. */
  KT_CHECK_EQ(ttyname_r(-1, buf, sizeof buf), EBADF);
}

static void check_user_accounting(void) {
  struct utmpx ux;
  struct utmp u;
  memset(&ux, 0, sizeof ux);
  memset(&u, 0, sizeof u);
  setutxent();
  KT_CHECK(getutxent() == 0);
  /* The lookups and the write must all come back null, as there are no records behind these calls. */
  KT_CHECK(getutxid(&ux) == 0 && getutxline(&ux) == 0 && pututxline(&ux) == 0);
  endutxent();
  setutent();
  KT_CHECK(getutent() == 0 && getutid(&u) == 0 && getutline(&u) == 0 && pututline(&u) == 0);
  endutent();
  updwtmp("/dev/null", &u);
  updwtmpx("/dev/null", &ux);
  errno = 0;
  KT_CHECK_EQ(utmpname("/x"), -1);
  KT_CHECK_EQ(errno, ENOTSUP);
  KT_CHECK_EQ(utmpxname("/x"), -1);
  KT_CHECK_EQ(sizeof(struct utmpx), 400);
  KT_CHECK_EQ(sizeof(struct utmp), 400);
}

static void check_shells(void) {
  char *s;
  int count = 0, listed = 0;
  FILE *f = fopen("/etc/shells", "r");
  char line[256];
  if (f) {
    while (fgets(line, sizeof line, f)) listed++;
    fclose(f);
  }
  setusershell();
  while ((s = getusershell())) {
    KT_CHECK(strchr(s, '\n') == 0);
    count++;
  }
  /* The end of the list is sticky: another call still returns null until endusershell resets it. */
  KT_CHECK(getusershell() == 0);
  endusershell();
  /* f is already closed and serves only as a flag that the file existed. Without the file, a
     built-in list of two shells is expected. */
  if (f) KT_CHECK_EQ(count, listed);
  else KT_CHECK_EQ(count, 2);
  /* After endusershell the list starts again. */
  s = getusershell();
  KT_CHECK(s != 0);
  endusershell();
}

static int report_pipe[2];

/* daemon ends the calling process with status 0, which is what kt_run_child sees; the code after
   it runs in a detached process. arg carries the test's original session ID, which the new session
   must differ from. */
static int become_daemon(void *arg) {
  close(report_pipe[0]);
  if (daemon(0, 0) != 0) return 1;
  /* the grandchild: in a new session that it does not lead (so it cannot gain a terminal), in
   * "/", standard streams on /dev/null */
  char cwd[8] = "";
  struct stat st, null_st;
  int ok = getsid(0) == getpgrp() && getsid(0) != getpid() && getsid(0) != (pid_t)(long)arg && getcwd(cwd, sizeof cwd) && strcmp(cwd, "/") == 0 &&
           fstat(1, &st) == 0 && stat("/dev/null", &null_st) == 0 && st.st_rdev == null_st.st_rdev;
  char r = ok ? 'y' : 'n';
  write(report_pipe[1], &r, 1);
  /* Leaves at once, so the detached copy does not return into the test code that called it. */
  _exit(0);
}

static void check_daemon(void) {
  static struct kt_child c;
  char r = 0;
  KT_CHECK(pipe(report_pipe) == 0);
  KT_CHECK(kt_run_child(become_daemon, (void *)(long)getsid(0), &c) == 0);
  KT_CHECK(c.exited && c.status == 0);
  /* Without closing this end, the read below would block forever if the daemon died before
     reporting; now it gets end of file and the check fails. */
  close(report_pipe[1]);
  KT_CHECK_EQ(read(report_pipe[0], &r, 1), 1);
  KT_CHECK_EQ(r, 'y');
  close(report_pipe[0]);
}

int main(void) {
  check_err();
  check_daemon();
  check_mount_table();
  check_fmtmsg();
  check_radix64();
  check_queries();
  check_user_accounting();
  check_shells();
  return kt_finish();
}
