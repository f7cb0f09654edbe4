/* Process creation, parent's side: posix_spawn + waitpid of a small program, fork + _exit +
 * waitpid, vfork + exec + waitpid, system(":"). The small program is /bin/true where it exists
 * (under user-mode emulation the host's own, so the child costs the same for both libraries),
 * else /bin/sh -c : (in the VM).
 *
 *   process                 every operation, timed: lines "name<TAB>picoseconds-per-op"
 *   process OP COUNT        only OP (spawn, fork, vfork, system) COUNT times, untimed (for
 *                           instruction counts: the difference between two counts is the cost) */
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench.h"

extern char **environ;

static char *program_argv[4];

static void pick_program(void) {
  if (access("/bin/true", X_OK) == 0) {
    program_argv[0] = "/bin/true";
    program_argv[1] = NULL;
  } else {
    program_argv[0] = "/bin/sh";
    program_argv[1] = "-c";
    program_argv[2] = ":";
    program_argv[3] = NULL;
  }
}

static int one_spawn(void) {
  pid_t pid;
  int status;
  if (posix_spawn(&pid, program_argv[0], NULL, NULL, program_argv, environ)) return -1;
  return waitpid(pid, &status, 0) == pid ? 0 : -1;
}

static int one_fork(void) {
  int status;
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  return waitpid(pid, &status, 0) == pid ? 0 : -1;
}

static int one_vfork(void) {
  int status;
  pid_t pid = vfork();
  if (pid == 0) {
    execve(program_argv[0], program_argv, environ);
    _exit(127);
  }
  return waitpid(pid, &status, 0) == pid ? 0 : -1;
}

static int one_system(void) { return system(":") == 0 ? 0 : -1; }

static const struct {
  const char *op, *name;
  int (*run)(void);
  unsigned long count;
} ops[] = {
    {"spawn", "posix_spawn+waitpid", one_spawn, 200},
    {"fork", "fork+_exit+waitpid", one_fork, 200},
    {"vfork", "vfork+exec+waitpid", one_vfork, 200},
    {"system", "system(\":\")", one_system, 100},
};

int main(int argc, char **argv) {
  pick_program();
  for (unsigned i = 0; i < sizeof ops / sizeof *ops; ++i) {
    if (argc == 3) {
      if (strcmp(argv[1], ops[i].op)) continue;
      unsigned long n = strtoul(argv[2], NULL, 10);
      for (unsigned long k = 0; k < n; ++k)
        if (ops[i].run()) return 1;
      return 0;
    }
    ops[i].run(); /* warm */
    unsigned long start = bench_now_ns();
    for (unsigned long k = 0; k < ops[i].count; ++k)
      if (ops[i].run()) return 1;
    bench_report(ops[i].name, bench_now_ns() - start, ops[i].count);
  }
  return argc == 3 ? 2 : 0;
}
