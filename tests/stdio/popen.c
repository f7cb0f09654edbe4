// test: vm
/* popen and pclose with the real shell: reading, writing, statuses, several pipes open at once
 * (an earlier child's pipe is not inherited by a later child), modes. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

static char self[4096];

/* Child mode: prints what each of its descriptors is ("pipe:[inode]" and the like). */
static int list_descriptors(void) {
  for (int fd = 0; fd < 64; ++fd) {
    char path[64], target[256];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    long n = syscall(SYS_readlinkat, AT_FDCWD, path, target, sizeof target - 1);
    if (n > 0) {
      target[n] = 0;
      printf("%s\n", target);
    }
  }
  return 0;
}

static void pipe_name(int fd, char *name, int cap) {
  struct stat st;
  fstat(fd, &st);
  snprintf(name, cap, "pipe:[%lu]\n", (unsigned long)st.st_ino);
}

static void read_and_status(void) {
  FILE *p = popen("echo one line; echo second", "r");
  KT_CHECK(p != NULL);
  char line[64];
  KT_CHECK(fgets(line, sizeof line, p) != NULL);
  KT_CHECK_STR(line, "one line\n");
  KT_CHECK(fgets(line, sizeof line, p) != NULL);
  KT_CHECK_STR(line, "second\n");
  KT_CHECK(fgets(line, sizeof line, p) == NULL);
  int status = pclose(p);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  p = popen("exit 4", "r");
  status = pclose(p);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 4);
  p = popen("kill -KILL $$", "r");
  status = pclose(p);
  KT_CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

static void write_to_child(void) {
  char file[64], cmd[128];
  snprintf(file, sizeof file, "/tmp/kest-popen-%d", getpid());
  snprintf(cmd, sizeof cmd, "read a; read b; echo \"$b $a\" > %s", file);
  FILE *p = popen(cmd, "w");
  KT_CHECK(p != NULL);
  fprintf(p, "first %d\n", 1);
  fprintf(p, "second %d\n", 2);
  int status = pclose(p);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char text[64] = "";
  FILE *f = fopen(file, "r");
  KT_CHECK(f != NULL);
  if (f) {
    fgets(text, sizeof text, f);
    fclose(f);
  }
  KT_CHECK_STR(text, "second 2 first 1\n");
  unlink(file);
}

/* Two streams stay open while a third child lists its descriptors: it must hold neither of the
 * earlier pipes, nor its own parent end. The earlier writer still sees end of file on pclose. */
static void several_at_once(void) {
  FILE *w = popen("while read x; do :; done", "w");
  FILE *r = popen("echo waiting", "r");
  KT_CHECK(w && r);
  char line[64];
  KT_CHECK(fgets(line, sizeof line, r) != NULL);
  char cmd[4200];
  snprintf(cmd, sizeof cmd, "%s list", self);
  FILE *lister = popen(cmd, "r");
  KT_CHECK(lister != NULL);
  char listing[4096];
  size_t n = fread(listing, 1, sizeof listing - 1, lister);
  listing[n] = 0;
  char wname[64], rname[64], own[64];
  pipe_name(fileno(w), wname, sizeof wname);
  pipe_name(fileno(r), rname, sizeof rname);
  pipe_name(fileno(lister), own, sizeof own);
  KT_CHECK(kt_contains(listing, own)); /* its standard output */
  KT_CHECK(!kt_contains(listing, wname));
  KT_CHECK(!kt_contains(listing, rname));
  KT_CHECK_EQ(pclose(lister), 0);
  /* The writer's child reads until end of file: closing our end is enough to end it. */
  fputs("data\n", w);
  KT_CHECK_EQ(pclose(w), 0);
  KT_CHECK_EQ(pclose(r), 0);
}

static void modes(void) {
  errno = 0;
  KT_CHECK(popen("true", "x") == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  errno = 0;
  KT_CHECK(popen("true", "") == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  FILE *p = popen("true", "r");
  KT_CHECK_EQ(fcntl(fileno(p), F_GETFD) & FD_CLOEXEC, 0);
  pclose(p);
  p = popen("true", "re");
  KT_CHECK_EQ(fcntl(fileno(p), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  pclose(p);
  /* A stream that popen did not make has no child to wait for. */
  FILE *f = fopen("/dev/null", "r");
  errno = 0;
  KT_CHECK_EQ(pclose(f), -1);
  KT_CHECK_EQ(errno, ECHILD);
}

int main(int argc, char **argv) {
  if (argc == 2 && !strcmp(argv[1], "list")) return list_descriptors();
  snprintf(self, sizeof self, "%s", argv[0]);
  read_and_status();
  write_to_child();
  several_at_once();
  modes();
  return kt_finish();
}
