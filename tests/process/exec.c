// test: vm
/* The exec family and its PATH search: missing, non-directory and non-executable candidates,
 * the remembered EACCES, empty elements, the default path, long names, the shell for a file that
 * is not a program, fexecve. Each case runs in a forked child that execs this program again (which
 * writes what it was given into a file) or reports exec's errno as its exit status. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

extern char **environ;

static char self[4096];
static char dir[64];

/* Child mode: "report FILE ARGS...": writes its arguments and $KEST_EXEC_MARK into FILE. */
static int report(int argc, char **argv) {
  FILE *f = fopen(argv[2], "w");
  if (!f) return 2;
  fprintf(f, "argc=%d", argc);
  for (int i = 3; i < argc; ++i) fprintf(f, " %s", argv[i]);
  const char *mark = getenv("KEST_EXEC_MARK");
  fprintf(f, " mark=%s", mark ? mark : "(none)");
  fclose(f);
  return 0;
}

static void path_in(char *buf, const char *name) {
  if (snprintf(buf, 512, "%s/%s", dir, name) >= 512) abort();
}

static void write_file(const char *name, const char *text, int mode) {
  char p[512];
  path_in(p, name);
  int fd = open(p, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  write(fd, text, strlen(text));
  close(fd);
  syscall(SYS_fchmodat, AT_FDCWD, p, mode);
}

static void link_self(const char *name) {
  char p[512];
  path_in(p, name);
  KT_CHECK_EQ(syscall(SYS_symlinkat, self, AT_FDCWD, p), 0);
}

static const char *read_report(void) {
  static char text[256];
  char p[512];
  path_in(p, "report");
  text[0] = 0;
  FILE *f = fopen(p, "r");
  if (f) {
    text[fread(text, 1, sizeof text - 1, f)] = 0;
    fclose(f);
  }
  unlink(p);
  return text;
}

enum how { use_execvp, use_execvpe, use_execlp, use_execl, use_execle, use_execv };

/* Runs exec in a child with PATH set to `path` (null: unset); returns the child's exit status:
 * 0 when the exec'd program ran, else the errno of the failed exec plus 200. */
static int run(enum how how, const char *file, const char *path) {
  char report_file[512];
  path_in(report_file, "report");
  pid_t pid = fork();
  if (pid == 0) {
    if (path) setenv("PATH", path, 1);
    else unsetenv("PATH");
    char *argv[] = {(char *)file, "report", report_file, "one", "two", NULL};
    char *envp[] = {"KEST_EXEC_MARK=given", NULL};
    switch (how) {
      case use_execvp: execvp(file, argv); break;
      case use_execvpe: execvpe(file, argv, envp); break;
      case use_execlp: execlp(file, file, "report", report_file, "one", "two", (char *)NULL); break;
      case use_execl: execl(file, file, "report", report_file, "one", "two", (char *)NULL); break;
      case use_execle: execle(file, file, "report", report_file, "one", "two", (char *)NULL, envp); break;
      case use_execv: execv(file, argv); break;
    }
    _exit(200 + errno);
  }
  int status = -1;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status));
  return WEXITSTATUS(status);
}

static void search(void) {
  char good[512], locked[512], plain[512], missing[512], path[4096];
  path_in(good, "good");
  path_in(locked, "locked");
  path_in(plain, "plainfile");
  path_in(missing, "missing");
  /* good/prog is this program; locked/prog has no execute permission; plainfile is a file. */
  syscall(SYS_mkdirat, AT_FDCWD, good, 0755);
  syscall(SYS_mkdirat, AT_FDCWD, locked, 0755);
  char p[512];
  snprintf(p, sizeof p, "good/prog");
  link_self(p);
  write_file("locked/prog", "#!/bin/sh\nexit 0\n", 0644);
  write_file("plainfile", "", 0644);

  snprintf(path, sizeof path, "%s:%s:%s:%s", missing, plain, locked, good);
  KT_CHECK_EQ(run(use_execvp, "prog", path), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=(none)");
  KT_CHECK_EQ(run(use_execvpe, "prog", path), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=given");
  KT_CHECK_EQ(run(use_execlp, "prog", path), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=(none)");

  /* The only candidate is not executable: EACCES, even though later ones are missing. */
  snprintf(path, sizeof path, "%s:%s:%s", missing, locked, missing);
  KT_CHECK_EQ(run(use_execvp, "prog", path), 200 + EACCES);
  /* Only missing and non-directory elements. */
  snprintf(path, sizeof path, "%s:%s", missing, plain);
  KT_CHECK_EQ(run(use_execvp, "prog", path), 200 + ENOTDIR); /* the last error */
  /* An empty element is the current directory. */
  KT_CHECK_EQ(syscall(SYS_chdir, good), 0);
  snprintf(path, sizeof path, "%s::%s", missing, locked);
  KT_CHECK_EQ(run(use_execvp, "prog", path), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=(none)");
  snprintf(path, sizeof path, "%s:", missing);
  KT_CHECK_EQ(run(use_execvp, "prog", path), 0);
  read_report();
  KT_CHECK_EQ(syscall(SYS_chdir, "/"), 0);
  /* Without PATH the default search path finds the shell. */
  KT_CHECK(run(use_execvp, "sh", NULL) < 200); /* sh ran (and failed to find a script "report") */
  /* A name with a slash is not searched; an empty name fails. */
  KT_CHECK_EQ(run(use_execvp, good, "/nonexistent"), 200 + EACCES); /* a directory */
  KT_CHECK_EQ(run(use_execvp, "", path), 200 + ENOENT);
  char long_name[300];
  memset(long_name, 'n', 256);
  long_name[256] = 0;
  KT_CHECK_EQ(run(use_execvp, long_name, path), 200 + ENAMETOOLONG);
  long_name[255] = 0;
  KT_CHECK_EQ(run(use_execvp, long_name, path), 200 + ENOENT);

  /* execl, execle and execv take the path as it is. */
  char prog[512];
  path_in(prog, "good/prog");
  KT_CHECK_EQ(run(use_execl, prog, NULL), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=(none)");
  KT_CHECK_EQ(run(use_execle, prog, NULL), 0);
  KT_CHECK_STR(read_report(), "argc=5 one two mark=given");
  KT_CHECK_EQ(run(use_execv, "prog", good), 200 + ENOENT);

  unlink(prog);
  path_in(p, "locked/prog");
  unlink(p);
  unlink(plain);
  rmdir(good);
  rmdir(locked);
}

/* A file without "#!" that the kernel refuses (ENOEXEC): execvp hands it to the shell with the
 * arguments; execv does not. */
static void shell_fallback(void) {
  char script[512], out[512], text[1024];
  path_in(script, "script");
  path_in(out, "script.out");
  snprintf(text, sizeof text, "echo \"$0|$1|$2\" > %s\n", out);
  write_file("script", text, 0755);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("PATH", dir, 1);
    char *argv[] = {"script", "first", "second", NULL};
    execvp("script", argv);
    _exit(200 + errno);
  }
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  FILE *f = fopen(out, "r");
  text[0] = 0;
  if (f) {
    fgets(text, sizeof text, f);
    fclose(f);
  }
  char expected[1200];
  snprintf(expected, sizeof expected, "%s|first|second\n", script);
  KT_CHECK_STR(text, expected);
  KT_CHECK_EQ(run(use_execv, script, NULL), 200 + ENOEXEC);
  unlink(script);
  unlink(out);
}

static void by_descriptor(void) {
  char report_file[512];
  path_in(report_file, "report");
  pid_t pid = fork();
  if (pid == 0) {
    /* Not close-on-exec: user-mode emulation opens the program again by its descriptor path
     * after the exec. */
    int fd = open(self, O_RDONLY);
    char *argv[] = {"prog", "report", report_file, "fd", NULL};
    fexecve(fd, argv, environ);
    _exit(200 + errno);
  }
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  KT_CHECK_STR(read_report(), "argc=4 fd mark=(none)");
  pid = fork();
  if (pid == 0) {
    char *argv[] = {"prog", NULL};
    fexecve(999, argv, environ);
    _exit(200 + errno);
  }
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK_EQ(WEXITSTATUS(status), 200 + EBADF);
}

int main(int argc, char **argv) {
  if (argc >= 3 && !strcmp(argv[1], "report")) return report(argc, argv);
  if (argc != 1) return 3;
  snprintf(self, sizeof self, "%s", argv[0]);
  strcpy(dir, "/tmp/kest-exec-XXXXXX");
  KT_CHECK(mkdtemp(dir) != NULL);
  search();
  shell_fallback();
  by_descriptor();
  KT_CHECK_EQ(rmdir(dir), 0);
  return kt_finish();
}
