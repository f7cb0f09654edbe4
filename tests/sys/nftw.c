/* nftw with each flag over a tree holding a directory link loop, an unreadable and an
 * unsearchable directory, links and a dangling link; ftw; early stop; limits. The walks run
 * without capabilities so that permissions apply. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

/* Builds a small tree in /tmp and walks it in a child process, where the callback turns each visit
   into a text line such as "1 2 d1/f2": type, level and path below root. The lines collect in
   seen, and expect and find compare them with the wanted ones. main must set root and root_length
   before these walks, because the callbacks strip that prefix from the path. Afterwards the parent
   walks /dev itself and removes the tree. */
static char root[64];
static size_t root_length;
static char seen[64][96];
static int seen_count, stop_after;

static int record(const char *path, const struct stat *st, int type, struct FTW *ftw) {
  const char *below = path + root_length;
  const char *base = strrchr(path, '/');
  (void)st;
  /* The start directory's offset is taken as given, so the comparison below tests only deeper
     entries. */
  if (ftw->level == 0) base = path + ftw->base - 1;
  if (strcmp(path + ftw->base, base ? base + 1 : path) != 0) {
    kt_fail_at(__FILE__, __LINE__, "base offset");
    kt_write(2, path), kt_write(2, "\n");
  }
  /* Once 64 lines are stored, further visits are dropped: a runaway walk fails on its count
     instead of overrunning the array. */
  if (seen_count < 64) snprintf(seen[seen_count++], sizeof seen[0], "%d %d %s", type, ftw->level, *below ? below + 1 : ".");
  return stop_after && seen_count == stop_after ? 42 : 0;
}

/* ftw passes no struct FTW, so base and level are rebuilt from the path: "/d1/f2" below root has
   two slashes, giving level 2. */
static int record3(const char *path, const struct stat *st, int type) {
  struct FTW f = {0, 0};
  const char *slash = strrchr(path, '/');
  const char *p;
  f.base = (int)(slash - path + 1);
  for (p = path + root_length; *p; p++) f.level += *p == '/';
  return record(path, st, type, &f);
}

static int find(const char *line) {
  for (int i = 0; i < seen_count; i++)
    if (strcmp(seen[i], line) == 0) return i;
  return -1;
}

/* Order is ignored because directory order is not fixed. Since the wanted lines are distinct,
   equal counts leave no room for extra or repeated records. */
static void expect(const char *const *lines, int count, int line) {
  int ok = seen_count == count;
  for (int i = 0; i < count; i++) ok &= find(lines[i]) >= 0;
  if (!ok) {
    kt_fail_at(__FILE__, line, "walk records");
    for (int i = 0; i < seen_count; i++) kt_write(2, "    got  "), kt_write(2, seen[i]), kt_write(2, "\n");
    for (int i = 0; i < count; i++) kt_write(2, "    want "), kt_write(2, lines[i]), kt_write(2, "\n");
  }
}

static int walk(int flags) {
  seen_count = 0;
  return nftw(root, record, 16, flags);
}

static int walks(void *unused) {
  (void)unused;
  kt_failures = 0;
  /* Dropping every capability makes even root subject to the permission bits (inside the user
   * namespace the tests run in, no other user may be mapped to switch to). */
  {
    struct { unsigned version; int pid; } header = {0x20080522, 0};
    unsigned data[6] = {0, 0, 0, 0, 0, 0};
    KT_CHECK(syscall(SYS_capset, &header, data) == 0);
  }
  {
    /* Links are followed here: d1/loop leads back to root and is listed as a directory, sl counts
       as a file, and dangling gets type 7. Mode 0444 lets the names in nosearch be read but not
       looked up, hence type 4 for y. */
    static const char *const want[] = {"2 0 .", "1 1 f1", "2 1 d1", "1 2 d1/f2", "2 2 d1/loop", "3 1 noread",
                                       "2 1 nosearch", "4 2 nosearch/y", "1 1 sl", "7 1 dangling"};
    KT_CHECK_EQ(walk(0), 0);
    expect(want, 10, __LINE__);
  }
  {
    static const char *const want[] = {"2 0 .", "1 1 f1", "2 1 d1", "1 2 d1/f2", "5 2 d1/loop", "3 1 noread",
                                       "2 1 nosearch", "4 2 nosearch/y", "5 1 sl", "5 1 dangling"};
    KT_CHECK_EQ(walk(FTW_PHYS), 0);
    expect(want, 10, __LINE__);
  }
  {
    /* Directories change from type 2 to 6 because they are now reported after their contents;
       noread keeps 3. */
    static const char *const want[] = {"6 0 .", "1 1 f1", "6 1 d1", "1 2 d1/f2", "5 2 d1/loop", "3 1 noread",
                                       "6 1 nosearch", "4 2 nosearch/y", "5 1 sl", "5 1 dangling"};
    KT_CHECK_EQ(walk(FTW_PHYS | FTW_DEPTH), 0);
    expect(want, 10, __LINE__);
    /* expect does not look at order, so post-order is checked here: root comes last, at index 9 of
       10. */
    KT_CHECK(find("1 2 d1/f2") < find("6 1 d1"));
    KT_CHECK_EQ(find("6 0 ."), 9);
  }
  {
    /* following links, post-order: the loop is reported once and not entered */
    KT_CHECK_EQ(walk(FTW_DEPTH), 0);
    KT_CHECK(find("6 2 d1/loop") >= 0);
    KT_CHECK_EQ(seen_count, 10);
  }
  /* A nonzero callback result ends the walk with that value. */
  stop_after = 3;
  KT_CHECK_EQ(walk(0), 42);
  KT_CHECK_EQ(seen_count, 3);
  /* Left at 3, this would cut the ftw walk below short too. */
  stop_after = 0;
  /* ftw walks physically. */
  seen_count = 0;
  KT_CHECK_EQ(ftw(root, record3, 4), 0);
  KT_CHECK(find("5 1 sl") >= 0 && find("5 1 dangling") >= 0);
  KT_CHECK_EQ(seen_count, 10);
  /* Limits. */
  seen_count = 0;
  KT_CHECK_EQ(nftw(root, record, 0, 0), 0);
  KT_CHECK_EQ(seen_count, 0);
  {
    static char longpath[PATH_MAX + 2];
    memset(longpath, 'a', PATH_MAX + 1);
    errno = 0;
    KT_CHECK_EQ(nftw(longpath, record, 4, 0), -1);
    KT_CHECK_EQ(errno, ENAMETOOLONG);
    errno = 0;
    KT_CHECK_EQ(nftw("/nonexistent-kest", record, 4, 0), -1);
    KT_CHECK_EQ(errno, ENOENT);
  }
  return kt_failures;
}

static int dev_of(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 ? (int)st.st_dev : -1;
}

static int in_pts;
static int mount_record(const char *path, const struct stat *st, int type, struct FTW *ftw) {
  (void)st, (void)type, (void)ftw;
  /* The mount point itself counts, so the FTW_MOUNT walk may not even report /dev/pts. */
  if (strncmp(path, "/dev/pts", 8) == 0) in_pts++;
  return 0;
}

int main(void) {
  static struct kt_child child;
  char path[128];
  snprintf(root, sizeof root, "/tmp/kest-nftw-%d", (int)getpid());
  root_length = strlen(root);
  KT_CHECK(mkdir(root, 0755) == 0);
#define AT(name) (snprintf(path, sizeof path, "%s/%s", root, name), path)
  KT_CHECK(close(creat(AT("f1"), 0644)) == 0);
  KT_CHECK(mkdir(AT("d1"), 0755) == 0);
  KT_CHECK(close(creat(AT("d1/f2"), 0644)) == 0);
  KT_CHECK(symlink("..", AT("d1/loop")) == 0);
  KT_CHECK(mkdir(AT("noread"), 0755) == 0);
  KT_CHECK(close(creat(AT("noread/x"), 0644)) == 0);
  /* The mode is cleared only after x exists, since an ordinary user could create nothing inside
     afterwards. */
  KT_CHECK(chmod(AT("noread"), 0) == 0);
  KT_CHECK(mkdir(AT("nosearch"), 0755) == 0);
  KT_CHECK(close(creat(AT("nosearch/y"), 0644)) == 0);
  KT_CHECK(chmod(AT("nosearch"), 0444) == 0);
  KT_CHECK(symlink("f1", AT("sl")) == 0);
  KT_CHECK(symlink("missing", AT("dangling")) == 0);

  KT_CHECK(kt_run_child(walks, 0, &child) == 0);
  KT_CHECK_EQ(child.status, 0);
  kt_write(2, child.err);

  /* FTW_MOUNT stays on the starting file system. */
  if (dev_of("/dev/pts") != -1 && dev_of("/dev/pts") != dev_of("/dev")) {
    KT_CHECK_EQ(nftw("/dev", mount_record, 8, FTW_MOUNT | FTW_PHYS), 0);
    KT_CHECK_EQ(in_pts, 0);
    /* Without FTW_MOUNT the same walk must reach /dev/pts, which shows that the zero above came
       from the flag. */
    KT_CHECK_EQ(nftw("/dev", mount_record, 8, FTW_PHYS), 0);
    KT_CHECK(in_pts > 0);
  }

  /* Entries cannot be unlinked from these directories without search and write permission, so the
     modes come back first. */
  chmod(AT("noread"), 0755);
  chmod(AT("nosearch"), 0755);
  const char *names[] = {"noread/x", "nosearch/y", "d1/f2", "d1/loop", "f1", "sl", "dangling"};
  for (unsigned i = 0; i < sizeof names / sizeof names[0]; i++) unlink(AT(names[i]));
  rmdir(AT("noread"));
  rmdir(AT("nosearch"));
  rmdir(AT("d1"));
  rmdir(root);
  return kt_finish();
}
