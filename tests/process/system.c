// test: vm
/* system through the real shell: statuses, system(NULL), and the caller's signal state while the
 * command runs (SIGINT and SIGQUIT ignored, SIGCHLD blocked) and after it. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

static char self[4096];
static volatile int interrupts, children_seen, reaped;

static void on_int(int sig) {
  (void)sig;
  interrupts++;
}

/* Reaps whatever child it can: if SIGCHLD reached it while system waited, system would lose the
 * status of its shell. */
static void on_chld(int sig) {
  (void)sig;
  int status;
  children_seen++;
  while (waitpid(-1, &status, WNOHANG) > 0) reaped++;
}

static const char *disposition(int sig) {
  struct sigaction sa;
  sigaction(sig, NULL, &sa);
  return sa.sa_handler == SIG_DFL ? "dfl" : sa.sa_handler == SIG_IGN ? "ign" : "handler";
}

/* Child mode: prints the dispositions of SIGINT and SIGQUIT and whether SIGCHLD is blocked. */
static int report(void) {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, NULL, &mask);
  printf("int=%s quit=%s chld_blocked=%d\n", disposition(SIGINT), disposition(SIGQUIT), sigismember(&mask, SIGCHLD));
  return 0;
}

static int run_report(char *out, int cap) {
  char file[64], cmd[4200];
  snprintf(file, sizeof file, "/tmp/kest-system-%d", getpid());
  snprintf(cmd, sizeof cmd, "%s report > %s", self, file);
  int status = system(cmd);
  FILE *f = fopen(file, "r");
  out[0] = 0;
  if (f) {
    if (!fgets(out, cap, f)) out[0] = 0;
    fclose(f);
  }
  unlink(file);
  return status;
}

int main(int argc, char **argv) {
  if (argc == 2 && !strcmp(argv[1], "report")) return report();
  snprintf(self, sizeof self, "%s", argv[0]);

  KT_CHECK_EQ(system(NULL), 1);
  int status = system("exit 3");
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  status = system("true");
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  status = system("kill -TERM $$");
  KT_CHECK(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  status = system("no-such-command-anywhere 2>/dev/null");
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 127);

  /* The command sees SIGINT and SIGQUIT as the caller had them before (here: default, then
   * ignored) and the caller's mask. */
  char text[128];
  run_report(text, sizeof text);
  KT_CHECK_STR(text, "int=dfl quit=dfl chld_blocked=0\n");

  struct sigaction sa = {0};
  sa.sa_handler = on_int;
  sigaction(SIGINT, &sa, NULL);
  sa.sa_handler = on_chld;
  sigaction(SIGCHLD, &sa, NULL);
  run_report(text, sizeof text);
  KT_CHECK_STR(text, "int=dfl quit=dfl chld_blocked=0\n");

  /* While the command runs the caller ignores SIGINT and SIGQUIT and blocks SIGCHLD: an interrupt
   * sent to it by the command is lost, and its SIGCHLD handler runs only after system returned,
   * having waited for the shell itself. */
  char cmd[64];
  snprintf(cmd, sizeof cmd, "kill -INT %d; kill -QUIT %d; exit 5", getpid(), getpid());
  children_seen = 0;
  status = system(cmd);
  KT_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 5);
  KT_CHECK_EQ(interrupts, 0);
  KT_CHECK_EQ(reaped, 0);
  KT_CHECK_STR(disposition(SIGINT), "handler");
  KT_CHECK_STR(disposition(SIGQUIT), "dfl");
  sigset_t mask;
  sigprocmask(SIG_BLOCK, NULL, &mask);
  KT_CHECK(!sigismember(&mask, SIGCHLD));
  KT_CHECK_EQ(children_seen, 1); /* the pending SIGCHLD, once unblocked */
  raise(SIGINT);
  KT_CHECK_EQ(interrupts, 1);

  /* Ignored before: stays ignored for the command. */
  sa.sa_handler = SIG_IGN;
  sigaction(SIGINT, &sa, NULL);
  run_report(text, sizeof text);
  KT_CHECK_STR(text, "int=ign quit=dfl chld_blocked=0\n");
  KT_CHECK_STR(disposition(SIGINT), "ign");

  /* A blocked SIGCHLD stays blocked afterwards. (What mask the command sees is the shell's
   * business: shells reset it.) */
  sigset_t chld;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, NULL);
  run_report(text, sizeof text);
  KT_CHECK(kt_starts_with(text, "int=ign quit=dfl "));
  sigprocmask(SIG_BLOCK, NULL, &mask);
  KT_CHECK(sigismember(&mask, SIGCHLD));
  sigprocmask(SIG_UNBLOCK, &chld, NULL);
  return kt_finish();
}
