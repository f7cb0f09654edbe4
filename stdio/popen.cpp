// popen and pclose: a stream on a pipe to "/bin/sh -c command".
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "stdio/stream.h"
#include "support/export.h"

extern "C" char **__environ;

using namespace kest;

extern "C" {

KEST_EXPORT FILE *popen(const char *command, const char *mode) {
  thread_descriptor *self = current_thread();
  if (*mode != 'r' && *mode != 'w') {
    self->errno_value = EINVAL;
    return nullptr;
  }
  int fds[2];
  long r = raw_syscall(SYS_pipe2, fds, O_CLOEXEC);
  if (r < 0) {
    finish_syscall(r);
    return nullptr;
  }
  const bool reading = *mode == 'r';
  const int parent_end = reading ? fds[0] : fds[1], child_end = reading ? fds[1] : fds[0];
  FILE *f = fdopen(parent_end, reading ? "r" : "w");
  if (!f) {
    raw_syscall(SYS_close, fds[0]);
    raw_syscall(SYS_close, fds[1]);
    return nullptr;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The list lock is held across the spawn: no stream opens or closes meanwhile, so every pipe of
  // an earlier popen is known and closed in the new child.
  FILE **head = open_list_lock();
  int error = 0;
  for (FILE *s = *head; s && !error; s = s->open_next)
    if (s != f && s->child_pid && posix_spawn_file_actions_addclose(&actions, s->descriptor)) error = ENOMEM;
  if (!error && posix_spawn_file_actions_adddup2(&actions, child_end, reading ? 1 : 0)) error = ENOMEM;
  pid_t pid = 0;
  if (!error) {
    const char *argv[] = {"sh", "-c", command, nullptr};
    error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char *const *>(argv), __environ);
  }
  if (!error) {
    posix_spawn_file_actions_destroy(&actions);
    f->child_pid = pid;
    if (!strchr(mode, 'e')) raw_syscall(SYS_fcntl, parent_end, F_SETFD, 0);
    raw_syscall(SYS_close, child_end);
    open_list_unlock();
    return f;
  }
  open_list_unlock();
  posix_spawn_file_actions_destroy(&actions);
  fclose(f);
  raw_syscall(SYS_close, child_end);
  self->errno_value = error;
  return nullptr;
}

KEST_EXPORT int pclose(FILE *f) {
  pid_t pid = f->child_pid;
  fclose(f);
  // Not a popen stream: there is no child of its own to wait for.
  if (pid <= 0) return (int)finish_syscall(-ECHILD);
  int status;
  long r;
  do r = raw_syscall(SYS_wait4, pid, &status, 0, nullptr);
  while (r == -EINTR);
  return r < 0 ? (int)finish_syscall(r) : status;
}

}
