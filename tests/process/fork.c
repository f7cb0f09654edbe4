// test: vm
/* fork with its handlers, _Fork, vfork, and the wait family: real children whose output, exit
 * status or signal the parent checks. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

static char order[64];
static int order_length;
static void note(char c) {
  if (order_length < (int)sizeof order - 1) order[order_length++] = c;
  order[order_length] = 0;
}
static void prepare_a(void) { note('a'); }
static void prepare_b(void) { note('b'); }
static void prepare_c(void) { note('c'); }
static void parent_a(void) { note('A'); }
static void parent_b(void) { note('B'); }
static void child_a(void) { note('1'); }
static void child_c(void) { note('3'); }

/* Handlers registered as a, b, c: prepare runs c, b, a; parent and child handlers run in
 * registration order (null handlers skipped). The child reports its record through a pipe. */
static void atfork_order(void) {
  int fds[2];
  KT_CHECK_EQ(pthread_atfork(prepare_a, parent_a, child_a), 0);
  KT_CHECK_EQ(pthread_atfork(prepare_b, parent_b, NULL), 0);
  KT_CHECK_EQ(pthread_atfork(prepare_c, NULL, child_c), 0);
  KT_CHECK_EQ(pipe(fds), 0);
  order_length = 0;
  pid_t pid = fork();
  if (pid == 0) {
    write(fds[1], order, strlen(order) + 1);
    _exit(0);
  }
  KT_CHECK(pid > 0);
  char from_child[64] = {0};
  close(fds[1]);
  KT_CHECK(read(fds[0], from_child, sizeof from_child - 1) > 0);
  close(fds[0]);
  int status = -1;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  KT_CHECK_STR(order, "cbaAB");
  KT_CHECK_STR(from_child, "cba13");

  /* _Fork runs no handler at all. */
  order_length = 0;
  order[0] = 0;
  pid = _Fork();
  if (pid == 0) _exit(order_length == 0 ? 4 : 5);
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 4);
  KT_CHECK_STR(order, "");
}

/* The child's thread descriptor describes the child: its own tid, and the library works. */
static void child_is_itself(void) {
  int fds[2];
  KT_CHECK_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char text[64];
    int ok = gettid() == getpid() && getppid() > 0;
    char *p = malloc(100000);
    ok = ok && p;
    int n = snprintf(text, sizeof text, "%d %s", ok, p ? "allocated" : "none");
    write(fds[1], text, (size_t)n);
    free(p);
    /* raise uses the recorded tid: the signal must reach this process, not the parent. */
    raise(SIGUSR2);
    _exit(1);
  }
  close(fds[1]);
  char buf[64] = {0};
  KT_CHECK(read(fds[0], buf, sizeof buf - 1) > 0);
  close(fds[0]);
  KT_CHECK_STR(buf, "1 allocated");
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR2);
}

/* A stream locked with flockfile before fork is still the caller's in the child. */
static void locked_stream_follows_the_caller(void) {
  FILE *f = fopen("/dev/null", "w");
  KT_CHECK(f != NULL);
  flockfile(f);
  pid_t pid = fork();
  if (pid == 0) {
    fputs("x", f);
    funlockfile(f);
    fprintf(f, "%d", 1);
    fclose(f);
    _exit(6);
  }
  funlockfile(f);
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 6);
  fclose(f);
}

static void vfork_children(char *self) {
  /* The child shares the parent's memory on a real kernel (a copy under the emulator); either
   * way it runs before the parent continues, and _exit's status arrives. */
  volatile int seen = 0;
  pid_t pid = vfork();
  if (pid == 0) {
    seen = 1;
    _exit(9);
  }
  KT_CHECK(pid > 0);
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  (void)seen;

  /* vfork + exec of this program. */
  char *argv[] = {self, "exit-with", "42", NULL};
  pid = vfork();
  if (pid == 0) {
    execv(self, argv);
    _exit(127);
  }
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 42);

  /* A failed exec in the vfork child reports through _exit. */
  pid = vfork();
  if (pid == 0) {
    execl("/nonexistent/program", "x", (char *)NULL);
    _exit(errno == ENOENT ? 50 : 51);
  }
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 50);
}

/* waitid with each kind of id, wait, wait3/wait4, WNOHANG, WNOWAIT, ECHILD. */
static void waiting(void) {
  siginfo_t info;
  int status;
  pid_t a = fork();
  if (a == 0) _exit(11);
  memset(&info, 0, sizeof info);
  KT_CHECK_EQ(waitid(P_PID, (id_t)a, &info, WEXITED | WNOWAIT), 0);
  KT_CHECK_EQ(info.si_pid, a);
  KT_CHECK_EQ(info.si_status, 11);
  KT_CHECK_EQ(info.si_code, CLD_EXITED);
  memset(&info, 0, sizeof info);
  KT_CHECK_EQ(waitid(P_ALL, 0, &info, WEXITED), 0); /* WNOWAIT left it waitable */
  KT_CHECK_EQ(info.si_pid, a);

  pid_t b = fork();
  if (b == 0) {
    syscall(SYS_setpgid, 0, 0);
    for (;;) syscall(SYS_ppoll, 0, 0, 0, 0, 0);
    _exit(0);
  }
  syscall(SYS_setpgid, b, b); /* whichever of the two runs first */
  memset(&info, 0, sizeof info);
  KT_CHECK_EQ(waitid(P_PGID, (id_t)b, &info, WEXITED | WNOHANG), 0);
  KT_CHECK_EQ(info.si_pid, 0); /* still running */
  kill(b, SIGKILL);
  KT_CHECK_EQ(waitid(P_PGID, (id_t)b, &info, WEXITED), 0);
  KT_CHECK_EQ(info.si_pid, b);
  KT_CHECK_EQ(info.si_code, CLD_KILLED);
  KT_CHECK_EQ(info.si_status, SIGKILL);

  pid_t c = fork();
  if (c == 0) _exit(12);
  int pidfd = (int)syscall(SYS_pidfd_open, c, 0);
  if (pidfd >= 0) {
    memset(&info, 0, sizeof info);
    KT_CHECK_EQ(waitid(P_PIDFD, (id_t)pidfd, &info, WEXITED), 0);
    KT_CHECK_EQ(info.si_pid, c);
    KT_CHECK_EQ(info.si_status, 12);
    close(pidfd);
  } else {
    KT_CHECK_EQ(waitpid(c, &status, 0), c);
  }

  pid_t d = fork();
  if (d == 0) _exit(13);
  KT_CHECK_EQ(wait(&status), d);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 13);
  pid_t e = fork();
  if (e == 0) _exit(14);
  KT_CHECK_EQ(wait3(&status, 0, NULL), e);
  KT_CHECK_EQ(WEXITSTATUS(status), 14);
  pid_t f = fork();
  if (f == 0) _exit(15);
  KT_CHECK_EQ(wait4(f, &status, 0, NULL), f);
  KT_CHECK_EQ(WEXITSTATUS(status), 15);

  errno = 0;
  KT_CHECK_EQ(waitpid(-1, &status, WNOHANG), -1);
  KT_CHECK_EQ(errno, ECHILD);
  errno = 0;
  KT_CHECK_EQ(waitid(P_ALL, 0, &info, WEXITED), -1);
  KT_CHECK_EQ(errno, ECHILD);
  KT_CHECK_EQ(waitid(P_ALL, 0, &info, 0), -1); /* no event asked for */
  KT_CHECK_EQ(errno, EINVAL);
}

static void *wait_forever(void *arg) {
  int status;
  pid_t pid = *(pid_t *)arg;
  waitpid(pid, &status, 0);
  return (void *)1;
}

/* waitpid is a cancellation point: a thread blocked in it can be cancelled. */
static void waitpid_is_cancellable(void) {
  int fds[2];
  KT_CHECK_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char c;
    close(fds[1]);
    read(fds[0], &c, 1);
    _exit(0);
  }
  close(fds[0]);
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, NULL, wait_forever, &pid), 0);
  KT_CHECK_EQ(pthread_cancel(t), 0);
  void *result = NULL;
  KT_CHECK_EQ(pthread_join(t, &result), 0);
  KT_CHECK(result == PTHREAD_CANCELED);
  close(fds[1]); /* the child ends */
  int status;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
}

int main(int argc, char **argv) {
  if (argc == 3 && !strcmp(argv[1], "exit-with")) return atoi(argv[2]);
  vfork_children(argv[0]);
  child_is_itself();
  locked_stream_follows_the_caller();
  waiting();
  atfork_order();
  waitpid_is_cancellable();
  return kt_finish();
}
