// The exec family: execve, execv, execvp, execvpe, execl, execle, execlp and fexecve.
//
// Nothing here allocates or takes a lock: posix_spawn's child, which shares the parent's memory,
// runs execve and execvpe.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "process/process.h"
#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"
#include "sys/descriptor_path.h"

extern "C" char **__environ;

using namespace kest;

namespace {

constexpr usize name_limit = 255;
constexpr usize path_limit = 4095;

// Counts the arguments after `first` up to the terminating null.
usize count_arguments(va_list ap) {
  usize n = 1;
  while (va_arg(ap, const char *)) ++n;
  return n;
}

// execve, and for a file the kernel does not recognise as a program, the shell reading it as a
// script: "/bin/sh" with the arguments argv[0], the file's path and the rest of argv.
int execve_or_shell(const char *path, char *const argv[], char *const envp[]) {
  long r = raw_syscall(SYS_execve, path, argv, envp);
  if (r == -ENOEXEC) {
    usize argc = 0;
    while (argv[argc]) ++argc;
    const char *shell_argv[argc + 3];
    shell_argv[0] = argc ? argv[0] : "sh";
    shell_argv[1] = path;
    for (usize i = 1; i <= argc; ++i) shell_argv[i + 1] = argv[i];
    if (!argc) shell_argv[2] = nullptr;
    r = raw_syscall(SYS_execve, shell_path, shell_argv, envp);
    // Report the file's own failure when there is no shell either.
    if (r == -ENOENT) r = -ENOEXEC;
  }
  return (int)finish_syscall(r);
}

}  // namespace

extern "C" {

KEST_EXPORT int execve(const char *path, char *const argv[], char *const envp[]) noexcept {
  return (int)finish_syscall(raw_syscall(SYS_execve, path, argv, envp));
}

KEST_EXPORT int execv(const char *path, char *const argv[]) noexcept { return execve(path, argv, __environ); }

KEST_EXPORT int execvpe(const char *file, char *const argv[], char *const envp[]) noexcept {
  thread_descriptor *self = current_thread();
  self->errno_value = ENOENT;
  if (!*file) return -1;
  if (strchr(file, '/')) return execve_or_shell(file, argv, envp);
  const char *path = getenv("PATH");
  if (!path) path = default_search_path;
  usize k = strnlen(file, name_limit + 1);
  if (k > name_limit) {
    self->errno_value = ENAMETOOLONG;
    return -1;
  }
  usize l = strnlen(path, path_limit) + 1;
  char buffer[l + k + 1];
  bool seen_eacces = false;
  for (const char *p = path;; ++p) {
    const char *z = strchrnul(p, ':');
    usize length = (usize)(z - p);
    if (length < l) {
      memcpy(buffer, p, length);
      // An empty element is the current directory: the name stands alone.
      buffer[length] = '/';
      memcpy(buffer + length + (length != 0), file, k + 1);
      execve_or_shell(buffer, argv, envp);
      switch (self->errno_value) {
        case EACCES:
          seen_eacces = true;
          [[fallthrough]];
        case ENOENT:
        case ENOTDIR:
          break;
        default:
          return -1;
      }
    }
    if (!*z) break;
    p = z;
  }
  if (seen_eacces) self->errno_value = EACCES;
  return -1;
}

KEST_EXPORT int execvp(const char *file, char *const argv[]) noexcept { return execvpe(file, argv, __environ); }

KEST_EXPORT int execl(const char *path, const char *arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  usize n = count_arguments(ap);
  va_end(ap);
  char *argv[n + 1];
  argv[0] = const_cast<char *>(arg);
  va_start(ap, arg);
  for (usize i = 1; i <= n; ++i) argv[i] = va_arg(ap, char *);
  va_end(ap);
  return execv(path, argv);
}

KEST_EXPORT int execlp(const char *file, const char *arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  usize n = count_arguments(ap);
  va_end(ap);
  char *argv[n + 1];
  argv[0] = const_cast<char *>(arg);
  va_start(ap, arg);
  for (usize i = 1; i <= n; ++i) argv[i] = va_arg(ap, char *);
  va_end(ap);
  return execvp(file, argv);
}

// The environment follows the argument list's terminating null.
KEST_EXPORT int execle(const char *path, const char *arg, ...) noexcept {
  va_list ap;
  va_start(ap, arg);
  usize n = count_arguments(ap);
  va_end(ap);
  char *argv[n + 1];
  argv[0] = const_cast<char *>(arg);
  va_start(ap, arg);
  for (usize i = 1; i <= n; ++i) argv[i] = va_arg(ap, char *);
  char **envp = va_arg(ap, char **);
  va_end(ap);
  return execve(path, argv, envp);
}

KEST_EXPORT int fexecve(int fd, char *const argv[], char *const envp[]) noexcept {
  long r = raw_syscall(SYS_execveat, fd, "", argv, envp, AT_EMPTY_PATH);
  if (r != -ENOSYS) return (int)finish_syscall(r);
  char path[descriptor_path_size];
  descriptor_path(path, fd);
  r = raw_syscall(SYS_execve, path, argv, envp);
  if (r == -ENOENT) r = -EBADF;
  return (int)finish_syscall(r);
}

}
