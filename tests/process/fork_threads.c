// test: vm
/* fork from a process whose other threads are busy inside the library: allocating, printing to a
 * stream shared with the children, opening and closing streams, loading libraries. Each child
 * allocates, prints, starts a thread (on a real kernel) and exits through exit (which flushes every stream); none may
 * hang on a lock that a thread of the parent held at the fork. A child that hangs is ended by its
 * own timer and counted as a failure. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

#define FORKS 300

static volatile int stop;
static FILE *shared;

static void *allocate(void *arg) {
  (void)arg;
  unsigned n = 1;
  while (!stop) {
    void *p[8];
    for (int i = 0; i < 8; ++i) p[i] = malloc((n = n * 1103515245 + 12345) % 5000 + 1);
    for (int i = 0; i < 8; ++i) free(p[i]);
  }
  return NULL;
}

static void *print(void *arg) {
  (void)arg;
  for (long i = 0; !stop; ++i) fprintf(shared, "thread line %ld %s\n", i, "with some text to format");
  return NULL;
}

static void *open_and_close(void *arg) {
  (void)arg;
  while (!stop) {
    FILE *f = fopen("/dev/null", "w");
    if (f) {
      fputs("x", f);
      fclose(f);
    }
  }
  return NULL;
}

static void *load(void *arg) {
  (void)arg;
  while (!stop) {
    void *h = dlopen("libc.so.6", RTLD_NOW);
    if (h) dlclose(h);
    else dlerror();
  }
  return NULL;
}

static void *child_thread(void *arg) {
  char *p = malloc(64);
  if (p) snprintf(p, 64, "%s", (char *)arg);
  return p;
}

static int child(int i) {
  struct {
    long interval_s, interval_us, value_s, value_us;
  } timer = {0, 0, 10, 0};
  syscall(SYS_setitimer, 0 /* ITIMER_REAL */, &timer, 0);
  char *p = malloc(1000 + i);
  if (!p) return 2;
  snprintf(p, 1000, "child %d", i);
  fprintf(shared, "%s prints\n", p);
  printf("%s", ""); /* stdout too */
  /* User-mode emulation cannot start a thread in the child of a multi-threaded process (the
   * emulator itself fails); a real kernel, recognised by its vDSO, can. */
  if (getauxval(AT_SYSINFO_EHDR)) {
    pthread_t t;
    void *r = NULL;
    if (pthread_create(&t, NULL, child_thread, p) || pthread_join(t, &r)) return 3;
    if (!r || strcmp(r, p)) return 4;
    free(r);
  }
  free(p);
  FILE *f = fopen("/dev/null", "w");
  if (!f) return 5;
  fclose(f);
  exit(0);
}

int main(void) {
  shared = fopen("/dev/null", "w");
  KT_CHECK(shared != NULL);
  pthread_t threads[4];
  void *(*bodies[4])(void *) = {allocate, print, open_and_close, load};
  for (int i = 0; i < 4; ++i) KT_CHECK_EQ(pthread_create(&threads[i], NULL, bodies[i], NULL), 0);

  int exited_ok = 0, other = 0;
  for (int i = 0; i < FORKS && other < 3; ++i) {
    pid_t pid = fork();
    if (pid == 0) _exit(child(i));
    if (pid < 0) {
      ++other;
      continue;
    }
    int status;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++exited_ok;
    } else {
      ++other;
      kt_write(2, "child ");
      kt_write_long(2, i);
      kt_write(2, WIFSIGNALED(status) ? " died of signal " : " exited with ");
      kt_write_long(2, WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
      kt_write(2, "\n");
    }
  }
  stop = 1;
  for (int i = 0; i < 4; ++i) pthread_join(threads[i], NULL);
  KT_CHECK_EQ(exited_ok, FORKS);
  KT_CHECK_EQ(fclose(shared), 0);
  return kt_finish();
}
