// test: vm
/* posix_spawn and posix_spawnp with real children (this program run again with arguments, the
 * shell): failures reported to the parent, file actions, signal mask and defaults, process group
 * and session, the attribute and file-action objects. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

// Tests process spawning by having the program start itself as its own child. Without arguments
// main runs the tests; with two arguments it runs report, which writes what the child sees of its
// signals, ids or descriptors into a file. spawn_report joins the two halves: it spawns the child
// with the given file actions and attributes, waits for it and returns the file's text for
// comparison. The scratch directory dir and the program path self must be set before the first
// test, and main removes the files and the directory at the end.
extern char **environ;

// Taken from argv[0] and used without a PATH search. It should be absolute, since some file
// actions change the child's directory before the program is executed.
static char self[4096];
static char dir[64];

// A null new action makes sigaction a pure query. The parent uses this too, to confirm that its
// own settings survived a spawn.
static const char *disposition(int sig) {
  struct sigaction sa;
  sigaction(sig, NULL, &sa);
  return sa.sa_handler == SIG_DFL ? "dfl" : sa.sa_handler == SIG_IGN ? "ign" : "handler";
}

/* Child: writes what it sees into the file argv[2]. */
static int report(const char *what, const char *file) {
  FILE *f = fopen(file, "w");
  // A nonzero exit status tells spawn_report that no report was written.
  if (!f) return 2;
  if (!strcmp(what, "signals")) {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, NULL, &mask);
    fprintf(f, "usr1=%s pipe=%s term=%s hup=%s mask:", disposition(SIGUSR1), disposition(SIGPIPE),
            disposition(SIGTERM), disposition(SIGHUP));
    // Lists the blocked signals among 1 to 31, each after a space, so a mask of SIGINT and SIGUSR2
    // reads "mask: 2 12".
    for (int s = 1; s < 32; ++s)
      if (sigismember(&mask, s)) fprintf(f, " %d", s);
  } else if (!strcmp(what, "ids")) {
    long pid = getpid();
    // Prints whether the child leads its group and its session as 0 or 1, so the expected text
    // does not depend on process numbers.
    fprintf(f, "pgid=%d sid=%d", syscall(SYS_getpgid, 0) == pid, syscall(SYS_getsid, 0) == pid);
  } else if (!strcmp(what, "files")) {
    char cwd[256] = "?", line[64] = "";
    syscall(SYS_getcwd, cwd, sizeof cwd);
    if (!fgets(line, sizeof line, stdin)) strcpy(line, "(none)");
    line[strcspn(line, "\n")] = 0;
    fprintf(f, "cwd=%s stdin=%s fds:", cwd, line);
    // The report's own stream is skipped: it takes the lowest free number, which may be the very
    // one a test expects to be closed.
    for (int fd = 3; fd < 64; ++fd)
      if (fcntl(fd, F_GETFD) >= 0 && fd != fileno(f)) fprintf(f, " %d", fd);
    // The closing space lets has_fd find the last number as well, since it searches for the number
    // with a space on both sides.
    fputs(" ", f);
  }
  fclose(f);
  return 0;
}

static int open_descriptors(void) {
  int n = 0;
  // fcntl returns -1 for a number that is not open, so each open descriptor below 256 adds one.
  for (int fd = 0; fd < 256; ++fd) n += fcntl(fd, F_GETFD) >= 0;
  return n;
}

/* Spawns this program to report `what`; returns the report (static buffer) or the error. */
static const char *spawn_report(const char *what, const posix_spawn_file_actions_t *fa, const posix_spawnattr_t *attr,
                                int *error) {
  // The next call overwrites this buffer, so a result has to be checked before another report is
  // requested.
  static char text[512];
  char file[128];
  snprintf(file, sizeof file, "%s/report", dir);
  // Removes the previous report, so a child that writes nothing cannot pass on old text.
  unlink(file);
  char *argv[] = {self, (char *)what, file, NULL};
  pid_t pid = -1;
  *error = posix_spawn(&pid, self, fa, attr, argv, environ);
  if (*error) return NULL;
  int status = -1;
  // Waiting first guarantees that the file is complete before it is read, and leaves no zombie for
  // later waits to find.
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  FILE *f = fopen(file, "r");
  if (!f) return "(no report)";
  size_t n = fread(text, 1, sizeof text - 1, f);
  text[n] = 0;
  fclose(f);
  return text;
}

static void failures(void) {
  int before = open_descriptors();
  // A marker value: failed spawns must not store a process id, so it has to come through all of
  // them unchanged.
  pid_t pid = -12345;
  char *argv[] = {"x", NULL};
  KT_CHECK_EQ(posix_spawn(&pid, "/nonexistent/program", NULL, NULL, argv, environ), ENOENT);
  KT_CHECK_EQ(pid, -12345);
  KT_CHECK_EQ(posix_spawnp(&pid, "no-such-program-anywhere", NULL, NULL, argv, environ), ENOENT);
  KT_CHECK_EQ(posix_spawn(&pid, dir, NULL, NULL, argv, environ), EACCES); /* a directory */
  /* A failing file action: the child's error, not exec's. */
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, 5, "/nonexistent/file", O_RDONLY, 0), 0);
  // The program itself exists here, so ENOENT can only come from the open action.
  KT_CHECK_EQ(posix_spawn(&pid, self, &fa, NULL, argv, environ), ENOENT);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawn_file_actions_init(&fa);
  // Descriptor 200 is not open, so the duplication fails in the child with EBADF.
  KT_CHECK_EQ(posix_spawn_file_actions_adddup2(&fa, 200, 5), 0);
  KT_CHECK_EQ(posix_spawn(&pid, self, &fa, NULL, argv, environ), EBADF);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawn_file_actions_init(&fa);
  KT_CHECK_EQ(posix_spawn_file_actions_addchdir_np(&fa, "/nonexistent"), 0);
  KT_CHECK_EQ(posix_spawn(&pid, self, &fa, NULL, argv, environ), ENOENT);
  posix_spawn_file_actions_destroy(&fa);
  KT_CHECK_EQ(pid, -12345);
  /* Every failed child was reaped, and no descriptor was left behind. */
  int status;
  errno = 0;
  // ECHILD means there are no children at all, zombies included. WNOHANG keeps the check from
  // hanging if one were still running.
  KT_CHECK_EQ(waitpid(-1, &status, WNOHANG), -1);
  KT_CHECK_EQ(errno, ECHILD);
  KT_CHECK_EQ(open_descriptors(), before);
  /* errno is left alone. */
  errno = 1234;
  KT_CHECK_EQ(posix_spawn(&pid, "/nonexistent/program", NULL, NULL, argv, environ), ENOENT);
  KT_CHECK_EQ(errno, 1234);
}

static int has_fd(const char *report, int fd) {
  char word[16];
  // The surrounding spaces make it a whole-number match: looking for 2 does not find 20.
  snprintf(word, sizeof word, " %d ", fd);
  return kt_contains(report, word);
}

static void file_actions(void) {
  char input[128];
  snprintf(input, sizeof input, "%s/input", dir);
  FILE *f = fopen(input, "w");
  fputs("hello from a file\n", f);
  fclose(f);
  int kept = open(input, O_RDONLY | O_CLOEXEC);        /* made inheritable by dup2(fd, fd) */
  int closed = open(input, O_RDONLY);                 /* closed by an action */
  int inherited = open(input, O_RDONLY);              /* open in the child */
  int moved = open(input, O_RDONLY | O_CLOEXEC);      /* dup2'ed to 20 */
  int root = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

  posix_spawn_file_actions_t fa;
  KT_CHECK_EQ(posix_spawn_file_actions_init(&fa), 0);
  KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, 0, input, O_RDONLY, 0), 0);
  // An ordinary dup2 onto the same number does nothing, so the spawn code has to clear the
  // close-on-exec flag itself for this descriptor to survive.
  KT_CHECK_EQ(posix_spawn_file_actions_adddup2(&fa, kept, kept), 0);
  KT_CHECK_EQ(posix_spawn_file_actions_addclose(&fa, closed), 0);
  // The copy at 20 has no close-on-exec flag, while the original keeps its own and disappears at
  // exec. The report must therefore show 20 but not the original number.
  KT_CHECK_EQ(posix_spawn_file_actions_adddup2(&fa, moved, 20), 0);
  // The directory descriptor is needed only until the action has run; close-on-exec then removes
  // it from the child.
  KT_CHECK_EQ(posix_spawn_file_actions_addfchdir_np(&fa, root), 0);
  int error;
  const char *r = spawn_report("files", &fa, NULL, &error);
  KT_CHECK_EQ(error, 0);
  KT_CHECK(kt_starts_with(r, "cwd=/ stdin=hello from a file fds: "));
  KT_CHECK(has_fd(r, kept) && has_fd(r, inherited) && has_fd(r, 20));
  KT_CHECK(!has_fd(r, closed) && !has_fd(r, moved) && !has_fd(r, root));
  posix_spawn_file_actions_destroy(&fa);

  /* Actions run in the order they were added: chdir, then a relative open. */
  posix_spawn_file_actions_init(&fa);
  KT_CHECK_EQ(posix_spawn_file_actions_addchdir_np(&fa, dir), 0);
  KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, 0, "input", O_RDONLY, 0), 0);
  KT_CHECK_EQ(posix_spawn_file_actions_addclose(&fa, inherited), 0);
  r = spawn_report("files", &fa, NULL, &error);
  KT_CHECK_EQ(error, 0);
  char expected[256];
  snprintf(expected, sizeof expected, "cwd=%s stdin=hello from a file fds: ", dir);
  KT_CHECK(kt_starts_with(r, expected));
  // The earlier actions affected only that child. In the parent kept is still close-on-exec and
  // closed is still open, so their results are now reversed.
  KT_CHECK(!has_fd(r, kept) && !has_fd(r, inherited) && has_fd(r, closed));
  posix_spawn_file_actions_destroy(&fa);

  /* Open with O_CREAT and a mode in the child. */
  char created[128];
  snprintf(created, sizeof created, "%s/created", dir);
  // The umask can only be read by setting it, so a temporary value goes in and the old one is put
  // back at once.
  long old_umask = syscall(SYS_umask, 022);
  syscall(SYS_umask, old_umask);
  posix_spawn_file_actions_init(&fa);
  // open returns the lowest free number, so the action also has to move the result to descriptor
  // 9.
  KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, 9, created, O_WRONLY | O_CREAT | O_TRUNC, 0640), 0);
  r = spawn_report("files", &fa, NULL, &error);
  KT_CHECK_EQ(error, 0);
  KT_CHECK(has_fd(r, 9));
  struct stat st;
  KT_CHECK_EQ(stat(created, &st), 0);
  // The child inherits the umask, which trims the requested mode: a umask of 077 would turn 0640
  // into 0600.
  KT_CHECK_EQ(st.st_mode & 0777, 0640 & ~old_umask);
  posix_spawn_file_actions_destroy(&fa);

  close(kept);
  close(closed);
  close(inherited);
  close(moved);
  close(root);
}

// Does nothing; it only gives SIGUSR1 a disposition that is neither default nor ignored.
static void on_usr1(int sig) { (void)sig; }

static void signals(void) {
  struct sigaction sa = {0}, old_usr1, old_pipe, old_term;
  sa.sa_handler = on_usr1;
  sigaction(SIGUSR1, &sa, &old_usr1);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, &old_pipe);
  sigaction(SIGTERM, &sa, &old_term);
  sigset_t hup, old_mask;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_BLOCK, &hup, &old_mask);

  /* No attributes: handlers reset, ignored signals stay ignored, the mask is inherited. */
  int error;
  const char *r = spawn_report("signals", NULL, NULL, &error);
  KT_CHECK_EQ(error, 0);
  // Exec cannot keep a handler whose code is gone, so SIGUSR1 falls back to default. The 1 in the
  // mask is the blocked SIGHUP.
  KT_CHECK_STR(r, "usr1=dfl pipe=ign term=ign hup=dfl mask: 1");

  /* A default-signal set and a mask of its own. */
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigemptyset(&mask);
  sigaddset(&mask, SIGUSR2);
  sigaddset(&mask, SIGINT);
  KT_CHECK_EQ(posix_spawnattr_setsigdefault(&attr, &defaults), 0);
  KT_CHECK_EQ(posix_spawnattr_setsigmask(&attr, &mask), 0);
  // The two sets take effect only through these flags; storing them in the attributes is not
  // enough.
  KT_CHECK_EQ(posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK), 0);
  r = spawn_report("signals", NULL, &attr, &error);
  KT_CHECK_EQ(error, 0);
  // SIGTERM is in the default set and is reset, while SIGPIPE is not and stays ignored. The mask
  // replaces the inherited one, so SIGHUP is gone.
  KT_CHECK_STR(r, "usr1=dfl pipe=ign term=dfl hup=dfl mask: 2 12");
  posix_spawnattr_destroy(&attr);

  /* The parent is untouched. */
  KT_CHECK_STR(disposition(SIGUSR1), "handler");
  KT_CHECK_STR(disposition(SIGTERM), "ign");
  sigset_t now;
  sigprocmask(SIG_BLOCK, NULL, &now);
  KT_CHECK(sigismember(&now, SIGHUP) && !sigismember(&now, SIGUSR2));

  // Put back so that children of the later tests do not inherit these dispositions and the blocked
  // SIGHUP.
  sigaction(SIGUSR1, &old_usr1, NULL);
  sigaction(SIGPIPE, &old_pipe, NULL);
  sigaction(SIGTERM, &old_term, NULL);
  sigprocmask(SIG_SETMASK, &old_mask, NULL);
}

static void groups_and_sessions(void) {
  posix_spawnattr_t attr;
  int error;
  posix_spawnattr_init(&attr);
  const char *r = spawn_report("ids", NULL, &attr, &error);
  KT_CHECK_EQ(error, 0);
  KT_CHECK_STR(r, "pgid=0 sid=0");
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 asks for a new group numbered after the child itself, which makes it a group leader
  // inside the parent's session.
  posix_spawnattr_setpgroup(&attr, 0);
  r = spawn_report("ids", NULL, &attr, &error);
  KT_CHECK_EQ(error, 0);
  KT_CHECK_STR(r, "pgid=1 sid=0");
  // setflags replaces the earlier flags. A new session also brings a new group, so the child leads
  // both.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_RESETIDS);
  r = spawn_report("ids", NULL, &attr, &error);
  KT_CHECK_EQ(error, 0);
  KT_CHECK_STR(r, "pgid=1 sid=1");
  /* A group that does not exist. */
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 999999);
  r = spawn_report("ids", NULL, &attr, &error);
  KT_CHECK(error == EPERM || error == ESRCH);
  posix_spawnattr_destroy(&attr);
}

static void objects(void) {
  posix_spawnattr_t attr;
  // Callers allocate these objects themselves, so their sizes are part of the binary interface and
  // must not change.
  KT_CHECK_EQ(sizeof attr, 336);
  KT_CHECK_EQ(sizeof(posix_spawn_file_actions_t), 80);
  // Filling the object with garbage shows that init sets the fields itself and does not rely on
  // zeroed memory.
  memset(&attr, 0x55, sizeof attr);
  KT_CHECK_EQ(posix_spawnattr_init(&attr), 0);
  short flags = -1;
  KT_CHECK_EQ(posix_spawnattr_getflags(&attr, &flags), 0);
  KT_CHECK_EQ(flags, 0);
  // The eight low bits are the valid flags: 255 sets them all, 256 is the first bit beyond, and -1
  // includes higher bits too.
  KT_CHECK_EQ(posix_spawnattr_setflags(&attr, 256), EINVAL);
  KT_CHECK_EQ(posix_spawnattr_setflags(&attr, -1), EINVAL);
  KT_CHECK_EQ(posix_spawnattr_setflags(&attr, 255), 0);
  KT_CHECK_EQ(posix_spawnattr_getflags(&attr, &flags), 0);
  KT_CHECK_EQ(flags, 255);
  pid_t g = 0;
  posix_spawnattr_setpgroup(&attr, 77);
  posix_spawnattr_getpgroup(&attr, &g);
  KT_CHECK_EQ(g, 77);
  sigset_t in, out;
  sigemptyset(&in);
  sigaddset(&in, SIGALRM);
  posix_spawnattr_setsigmask(&attr, &in);
  posix_spawnattr_getsigmask(&attr, &out);
  KT_CHECK(sigismember(&out, SIGALRM) && !sigismember(&out, SIGINT));
  posix_spawnattr_setsigdefault(&attr, &in);
  // Cleared because out still holds SIGALRM from the mask check, which would hide a getter that
  // stored nothing.
  sigemptyset(&out);
  posix_spawnattr_getsigdefault(&attr, &out);
  KT_CHECK(sigismember(&out, SIGALRM));
  struct sched_param sp = {0};
  int policy;
  // Scheduling attributes are not supported, and the setters and getters must say so instead of
  // silently accepting values.
  KT_CHECK_EQ(posix_spawnattr_setschedparam(&attr, &sp), ENOSYS);
  KT_CHECK_EQ(posix_spawnattr_getschedparam(&attr, &sp), ENOSYS);
  KT_CHECK_EQ(posix_spawnattr_setschedpolicy(&attr, 0), ENOSYS);
  KT_CHECK_EQ(posix_spawnattr_getschedpolicy(&attr, &policy), ENOSYS);
  KT_CHECK_EQ(posix_spawnattr_destroy(&attr), 0);

  posix_spawn_file_actions_t fa;
  KT_CHECK_EQ(posix_spawn_file_actions_init(&fa), 0);
  // Negative descriptors are refused when the action is added, before any child exists.
  KT_CHECK_EQ(posix_spawn_file_actions_addclose(&fa, -1), EBADF);
  KT_CHECK_EQ(posix_spawn_file_actions_adddup2(&fa, -1, 3), EBADF);
  KT_CHECK_EQ(posix_spawn_file_actions_adddup2(&fa, 3, -2), EBADF);
  KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, -1, "x", O_RDONLY, 0), EBADF);
  KT_CHECK_EQ(posix_spawn_file_actions_addfchdir_np(&fa, -1), EBADF);
  // The actions are never run. A hundred of them cannot fit in the 80-byte object, so this
  // exercises its separate storage and the release of it in destroy.
  for (int i = 0; i < 100; ++i) KT_CHECK_EQ(posix_spawn_file_actions_addopen(&fa, 50, "/dev/null", O_RDONLY, 0), 0);
  KT_CHECK_EQ(posix_spawn_file_actions_destroy(&fa), 0);
}

/* A file that is not a program: execve refuses it; the PATH-searching spawn runs it with the
 * shell; posix_spawnp finds programs on PATH. */
static void scripts_and_search(void) {
  char script[128], out[128];
  snprintf(script, sizeof script, "%s/script", dir);
  snprintf(out, sizeof out, "%s/script.out", dir);
  FILE *f = fopen(script, "w");
  // The script has no interpreter line, which is what makes the kernel reject it. Its output shows
  // whether the argument reached it as $1.
  fprintf(f, "echo \"ran $1\" > %s\n", out);
  fclose(f);
  // Without execute permission the spawn would fail with EACCES and never reach the format check.
  syscall(SYS_fchmodat, AT_FDCWD, script, 0755);
  char *argv[] = {"script", "with-argument", NULL};
  pid_t pid;
  KT_CHECK_EQ(posix_spawn(&pid, script, NULL, NULL, argv, environ), ENOEXEC);
  KT_CHECK_EQ(posix_spawnp(&pid, script, NULL, NULL, argv, environ), 0);
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char text[64] = "";
  f = fopen(out, "r");
  KT_CHECK(f != NULL);
  if (f) {
    fgets(text, sizeof text, f);
    fclose(f);
  }
  KT_CHECK_STR(text, "ran with-argument\n");

  char *sh_argv[] = {"sh", "-c", "exit 7", NULL};
  KT_CHECK_EQ(posix_spawnp(&pid, "sh", NULL, NULL, sh_argv, environ), 0);
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

int main(int argc, char **argv) {
  // Child mode comes before any setup, so a child neither creates a scratch directory nor runs the
  // tests again.
  if (argc == 3) return report(argv[1], argv[2]);
  if (argc != 1) return 3;
  snprintf(self, sizeof self, "%s", argv[0]);
  strcpy(dir, "/tmp/kest-spawn-XXXXXX");
  // mkdtemp replaces the X characters in place, so dir holds the real name from here on.
  KT_CHECK(mkdtemp(dir) != NULL);
  failures();
  file_actions();
  signals();
  groups_and_sessions();
  objects();
  scripts_and_search();
  // rmdir succeeds only on an empty directory, so each file a test creates there has to be listed
  // here. Unlinking one that was never created does no harm.
  static const char *const files[] = {"report", "input", "created", "script", "script.out"};
  for (unsigned i = 0; i < sizeof files / sizeof *files; ++i) {
    char path[128];
    snprintf(path, sizeof path, "%s/%s", dir, files[i]);
    unlink(path);
  }
  KT_CHECK_EQ(rmdir(dir), 0);
  return kt_finish();
}
