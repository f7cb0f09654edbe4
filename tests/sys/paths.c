/* realpath over a tree with links, loops, ".." above a relative start and over-long results;
 * basename and dirname; get_current_dir_name with a stale and a matching $PWD. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"

static char root[64];

static void make_tree(void) {
  char cwd[PATH_MAX];
  snprintf(root, sizeof root, "/tmp/kest-paths-%d", (int)getpid());
  KT_CHECK(mkdir(root, 0755) == 0);
  KT_CHECK(chdir(root) == 0);
  /* getcwd may differ from root when /tmp is itself a link */
  KT_CHECK(getcwd(cwd, sizeof cwd) != 0);
  strcpy(root, cwd);
  KT_CHECK(mkdir("a", 0755) == 0);
  KT_CHECK(mkdir("a/b", 0755) == 0);
  KT_CHECK(close(creat("a/b/file", 0644)) == 0);
  KT_CHECK(symlink("b", "a/rel") == 0);           /* relative link */
  KT_CHECK(symlink(root, "a/abs") == 0);          /* absolute link back to the root */
  KT_CHECK(symlink("../a/b/file", "a/up") == 0);  /* relative target climbing */
  KT_CHECK(symlink("loop2", "loop1") == 0);
  KT_CHECK(symlink("loop1", "loop2") == 0);
  KT_CHECK(symlink("missing", "dangling") == 0);
  KT_CHECK(symlink("a/rel/", "chain") == 0);
}

static void remove_tree(void) {
  const char *names[] = {"chain", "dangling", "loop2", "loop1", "a/up", "a/abs", "a/rel", "a/b/file"};
  for (unsigned i = 0; i < sizeof names / sizeof names[0]; i++) unlink(names[i]);
  rmdir("a/b");
  rmdir("a");
  chdir("/");
  rmdir(root);
}

struct path_case {
  const char *path;
  const char *suffix; /* expected result below root, or 0 for an error */
  int error;
};

static void check_realpath(void) {
  static const struct path_case cases[] = {
      {"a/b/file", "/a/b/file", 0},
      {"./a//b/./file", "/a/b/file", 0},
      {"a/rel/file", "/a/b/file", 0},
      {"a/abs/a/abs/a/rel", "/a/b", 0},
      {"a/up", "/a/b/file", 0},
      {"chain/file", "/a/b/file", 0},
      {"a/b/..", "/a", 0},
      {"a/rel/..", "/a", 0}, /* ".." applies to the link's target */
      {".", "", 0},
      {"loop1", 0, ELOOP},
      {"dangling", 0, ENOENT},
      {"a/nothing/x", 0, ENOENT},
      {"a/b/file/x", 0, ENOTDIR},
      {"", 0, ENOENT},
  };
  char want[PATH_MAX], got[PATH_MAX], *r;
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    errno = 0;
    r = realpath(cases[i].path, got);
    if (cases[i].suffix) {
      snprintf(want, sizeof want, "%s%s", root, cases[i].suffix);
      KT_CHECK_STR(r, want);
    } else {
      if (r) kt_fail_at(__FILE__, __LINE__, cases[i].path);
      KT_CHECK_EQ(errno, cases[i].error);
    }
  }
  errno = 0;
  KT_CHECK(realpath(0, got) == 0 && errno == EINVAL);

  /* ".." above a relative start climbs from the working directory. */
  KT_CHECK(chdir("a/b") == 0);
  snprintf(want, sizeof want, "%s/a", root);
  KT_CHECK_STR(realpath("../../a", got), want);
  KT_CHECK_STR(realpath("../../../../../../../../../..", got), "/");
  snprintf(want, sizeof want, "%s", root);
  KT_CHECK_STR(realpath("../../a/b/../..", got), want);
  KT_CHECK(chdir(root) == 0);

  /* Absolute paths, a fresh copy when no buffer is given, and exactly two leading slashes. */
  r = realpath("/tmp/../etc/./passwd", 0);
  if (access("/etc/passwd", F_OK) == 0) KT_CHECK_STR(r, "/etc/passwd");
  free(r);
  KT_CHECK_STR(realpath("/", got), "/");
  KT_CHECK_STR(realpath("/..", got), "/");
  KT_CHECK_STR(realpath("///etc/..", got), "/");

  /* Too long: an argument of PATH_MAX bytes, and a result that outgrows the work area. */
  {
    static char longpath[PATH_MAX + 8];
    memset(longpath, 'x', PATH_MAX);
    longpath[PATH_MAX] = 0;
    errno = 0;
    KT_CHECK(realpath(longpath, got) == 0 && errno == ENAMETOOLONG);
    /* A long argument that stays short when resolved. */
    longpath[0] = 0;
    while (strlen(longpath) + 20 < PATH_MAX) strcat(longpath, "a/b/../../");
    strcat(longpath, "a/b/file");
    snprintf(want, sizeof want, "%s/a/b/file", root);
    KT_CHECK_STR(realpath(longpath, got), want);
    /* A result longer than the work area: a link to nine levels of 255-byte names, then
     * eight more levels below it. */
    {
      char name[256], deep[PATH_MAX];
      int level;
      memset(name, 'd', 255);
      name[255] = 0;
      KT_CHECK(chdir(root) == 0);
      for (level = 0; level < 17; level++) {
        KT_CHECK(mkdir(name, 0755) == 0);
        KT_CHECK(chdir(name) == 0);
      }
      KT_CHECK(chdir(root) == 0);
      deep[0] = 0;
      for (level = 0; level < 9; level++) strcat(deep, name), strcat(deep, "/");
      KT_CHECK(symlink(deep, "deep") == 0);
      strcpy(longpath, "deep");
      for (level = 0; level < 8; level++) strcat(longpath, "/"), strcat(longpath, name);
      errno = 0;
      KT_CHECK(realpath(longpath, got) == 0);
      KT_CHECK_EQ(errno, ENAMETOOLONG);
      /* The same result reached from inside the ninth level: the working directory and the
       * relative rest do not fit together. */
      KT_CHECK(chdir(deep) == 0);
      errno = 0;
      KT_CHECK(realpath(longpath + 5, got) == 0);
      KT_CHECK_EQ(errno, ENAMETOOLONG);
      KT_CHECK(chdir(root) == 0);
      unlink("deep");
      for (level = 0; level < 16; level++) KT_CHECK(chdir(name) == 0);
      for (level = 0; level < 17; level++) {
        KT_CHECK(rmdir(name) == 0);
        KT_CHECK(chdir("..") == 0);
      }
    }
  }
}

static void check_basename_dirname(void) {
  static const char *const cases[][3] = {
      /* path, basename, dirname */
      {"/usr/lib/", "lib", "/usr"}, {"/usr", "usr", "/"}, {"usr", "usr", "."}, {"///", "/", "/"},
      {"/", "/", "/"},             {"a//b//", "b", "a"}, {"//a", "a", "/"},  {".", ".", "."},
      {"..", "..", "."},           {"", ".", "."},
  };
  char buf[64];
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    strcpy(buf, cases[i][0]);
    KT_CHECK_STR(basename(buf), cases[i][1]);
    strcpy(buf, cases[i][0]);
    KT_CHECK_STR(__xpg_basename(buf), cases[i][1]);
    strcpy(buf, cases[i][0]);
    KT_CHECK_STR(dirname(buf), cases[i][2]);
  }
  KT_CHECK_STR(basename(0), ".");
  KT_CHECK_STR(dirname(0), ".");
}

static void check_current_dir_name(void) {
  char want[PATH_MAX], *r;
  KT_CHECK(chdir(root) == 0);
  /* $PWD through a link names the same directory: it is kept as written. */
  snprintf(want, sizeof want, "%s/a/rel", root);
  KT_CHECK(chdir(want) == 0);
  setenv("PWD", want, 1);
  r = get_current_dir_name();
  KT_CHECK_STR(r, want);
  free(r);
  /* A stale $PWD is not believed. */
  setenv("PWD", root, 1);
  r = get_current_dir_name();
  snprintf(want, sizeof want, "%s/a/b", root);
  KT_CHECK_STR(r, want);
  free(r);
  unsetenv("PWD");
  r = get_current_dir_name();
  KT_CHECK_STR(r, want);
  free(r);
  KT_CHECK(chdir(root) == 0);
}

int main(void) {
  make_tree();
  check_realpath();
  check_basename_dirname();
  check_current_dir_name();
  remove_tree();
  return kt_finish();
}
