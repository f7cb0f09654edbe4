// test: vm
/* fork from a process whose other threads are busy inside the library: allocating, printing to a
 * stream shared with the children, opening and closing streams, loading libraries. Each child
 * allocates, prints, starts a thread (on a real kernel) and exits through exit (which flushes every stream); none may
 * hang on a lock that a thread of the parent held at the fork. A child that hangs is ended by its
 * own timer and counted as a failure. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

#define FORKS 200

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

static volatile pid_t current_child;
static volatile int progress;

/* Ends the current child when no child has finished for 12 s: a child that hangs in the library
 * ends sooner, by its own 10-second timer. */
static void *watchdog(void *arg) {
  (void)arg;
  int seen = progress, idle = 0;
  while (!stop) {
    struct {
      long s, ns;
    } second = {1, 0};
    syscall(SYS_futex, &progress, 128 /* FUTEX_WAIT_PRIVATE */, seen, &second, 0, 0);
    if (progress != seen) {
      seen = progress;
      idle = 0;
    } else if (++idle >= 12 && current_child > 0) {
      kill(current_child, SIGKILL);
      idle = 0;
    }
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

  /* Under user-mode emulation the emulator itself now and then hangs in a child forked while
   * other threads run (inside its own locks, where the child's timer cannot reach it either): the
   * watchdog thread ends a child that has not finished after 12 s, and two such hangs are
   * tolerated there. A real kernel (recognised by its vDSO) tolerates none. */
  pthread_t dog;
  KT_CHECK_EQ(pthread_create(&dog, NULL, watchdog, NULL), 0);
  const int real_kernel = getauxval(AT_SYSINFO_EHDR) != 0;
  int exited_ok = 0, other = 0, hung = 0;
  for (int i = 0; i < FORKS && other < 3; ++i) {
    pid_t pid = fork();
    if (pid == 0) _exit(child(i));
    if (pid < 0) {
      ++other;
      continue;
    }
    __atomic_store_n(&current_child, pid, __ATOMIC_SEQ_CST);
    int status;
    pid_t r = waitpid(pid, &status, 0);
    __atomic_store_n(&current_child, 0, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&progress, 1, __ATOMIC_SEQ_CST);
    if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++exited_ok;
    } else if (!real_kernel && r == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++hung;
      kt_write(2, "note: the emulator hung in a forked child; it was ended\n");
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
  __atomic_add_fetch(&progress, 1, __ATOMIC_SEQ_CST);
  syscall(SYS_futex, &progress, 129 /* FUTEX_WAKE_PRIVATE */, 1, 0, 0, 0);
  pthread_join(dog, NULL);
  KT_CHECK(hung <= (real_kernel ? 0 : 2));
  KT_CHECK_EQ(exited_ok + hung, FORKS);
  KT_CHECK_EQ(other, 0);
  KT_CHECK_EQ(fclose(shared), 0);
  return kt_finish();
}
