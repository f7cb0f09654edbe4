// posix_spawn and posix_spawnp.
//
// The child is started with CLONE_VM | CLONE_VFORK on a stack carved from the parent's own frame:
// it shares the parent's memory until it execs or exits, and the parent sleeps until then. So the
// child touches no lock, allocates nothing and makes raw system calls only, and no handler of the
// parent may run in it. It reports a failure before exec through a close-on-exec pipe: four bytes
// of error number, or end of file once exec has closed the pipe.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "process/process.h"
#include "process/signal_kernel.h"
#include "runtime/abort.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

extern "C" {
long kest_raw_clone(int (*entry)(void *), void *stack, unsigned long flags, void *argument, volatile kest::i32 *parent_tid,
                    void *tls, volatile kest::i32 *child_tid);
}

using namespace kest;

namespace {

// CLONE_VM | CLONE_VFORK | SIGCHLD
constexpr unsigned long spawn_clone_flags = 0x4111;
constexpr usize spawn_stack_bytes = 1024 + 4096;

struct spawn_child_arguments {
  int pipe_fds[2];
  const char *path;
  char *const *argv;
  char *const *envp;
  const spawn_file_action *oldest_action;
  const spawn_attributes *attr;
  u64 parent_mask;
};

long set_default(int sig) {
  struct sigaction sa = {};
  sa.sa_handler = SIG_DFL;
  return install_signal_action(sig, &sa, nullptr);
}

// Returns a positive error number, or 0.
int prepare_child(spawn_child_arguments *a, int &pipe_end) {
  const spawn_attributes *attr = a->attr;
  const u64 handled = read_handled_signal_set();
  for (int sig = 1; sig <= 64; ++sig) {
    const u64 bit = signal_bit(sig);
    if ((attr->flags & POSIX_SPAWN_SETSIGDEF) && (attr->default_signals[0] & bit)) {
      set_default(sig);
    } else if (handled & bit) {
      if (is_reserved_signal(sig)) {
        struct sigaction sa = {};
        sa.sa_handler = SIG_IGN;
        install_signal_action(sig, &sa, nullptr);
      } else {
        struct sigaction old;
        if (install_signal_action(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) set_default(sig);
      }
    }
  }

  long r;
  if ((attr->flags & POSIX_SPAWN_SETSID) && (r = raw_syscall(SYS_setsid)) < 0) return (int)-r;
  if ((attr->flags & POSIX_SPAWN_SETPGROUP) && (r = raw_syscall(SYS_setpgid, 0, attr->process_group)) < 0)
    return (int)-r;
  if (attr->flags & POSIX_SPAWN_RESETIDS) {
    if ((r = raw_syscall(SYS_setgid, raw_syscall(SYS_getgid))) < 0) return (int)-r;
    if ((r = raw_syscall(SYS_setuid, raw_syscall(SYS_getuid))) < 0) return (int)-r;
  }

  for (const spawn_file_action *op = a->oldest_action; op; op = op->prev) {
    if (op->target == pipe_end) {
      r = raw_syscall(SYS_dup, pipe_end);
      if (r < 0) return (int)-r;
      raw_syscall(SYS_close, pipe_end);
      pipe_end = (int)r;
    }
    switch (op->operation) {
      case spawn_close:
        raw_syscall(SYS_close, op->target);
        break;
      case spawn_dup2:
        if (op->source == pipe_end) return EBADF;
        if (op->source != op->target) {
          r = raw_syscall(SYS_dup3, op->source, op->target, 0);
        } else {
          r = raw_syscall(SYS_fcntl, op->target, F_GETFD);
          if (r >= 0) r = raw_syscall(SYS_fcntl, op->target, F_SETFD, r & ~FD_CLOEXEC);
        }
        if (r < 0) return (int)-r;
        break;
      case spawn_open:
        r = raw_syscall(SYS_openat, AT_FDCWD, op->path, op->open_flags | O_LARGEFILE, op->mode);
        if (r < 0) return (int)-r;
        if (r != op->target) {
          long d = raw_syscall(SYS_dup3, r, op->target, 0);
          raw_syscall(SYS_close, r);
          if (d < 0) return (int)-d;
        }
        break;
      case spawn_chdir:
        if ((r = raw_syscall(SYS_chdir, op->path)) < 0) return (int)-r;
        break;
      case spawn_fchdir:
        if ((r = raw_syscall(SYS_fchdir, op->target)) < 0) return (int)-r;
        break;
    }
  }

  // The pipe end may have moved to a descriptor without close-on-exec.
  raw_syscall(SYS_fcntl, pipe_end, F_SETFD, FD_CLOEXEC);
  const u64 *mask = (attr->flags & POSIX_SPAWN_SETSIGMASK) ? &attr->signal_mask[0] : &a->parent_mask;
  raw_syscall(SYS_rt_sigprocmask, sig_setmask, mask, nullptr, kernel_sigset_bytes);

  auto exec = attr->exec ? attr->exec : execve;
  // errno lives in the parent's thread descriptor, which this child shares: the parent restores it.
  exec(a->path, a->argv, a->envp);
  return current_thread()->errno_value;
}

int spawn_child(void *argument) {
  auto *a = static_cast<spawn_child_arguments *>(argument);
  int pipe_end = a->pipe_fds[1];
  raw_syscall(SYS_close, a->pipe_fds[0]);
  int error = prepare_child(a, pipe_end);
  if (error) {
    long r;
    do r = raw_syscall(SYS_write, pipe_end, &error, sizeof error);
    while (r < 0 && r != -EPIPE);
  }
  return 127;
}

}  // namespace

extern "C" {

KEST_EXPORT int posix_spawn(pid_t *__restrict pid, const char *__restrict path, const posix_spawn_file_actions_t *actions,
                            const posix_spawnattr_t *__restrict attrp, char *const *__restrict argv,
                            char *const *__restrict envp) {
  thread_descriptor *self = current_thread();
  const int saved_errno = self->errno_value;
  const u8 cancel = exchange_cancel_state(cancel_disabled);
  static constexpr spawn_attributes no_attributes = {};
  spawn_child_arguments a;
  a.path = path;
  a.argv = argv;
  a.envp = envp;
  a.attr = attrp ? reinterpret_cast<const spawn_attributes *>(attrp) : &no_attributes;
  a.oldest_action = nullptr;
  if (actions)
    for (auto *op = static_cast<const spawn_file_action *>(actions->__actions); op; op = op->next) a.oldest_action = op;

  // A search of PATH may hand a script to the shell with an argument vector two words longer.
  usize extra = 0;
  if (a.attr->exec)
    for (char *const *p = argv; *p; ++p) extra += sizeof(char *);
  char stack[spawn_stack_bytes + extra] __attribute__((aligned(16)));

  block_all_signals(&a.parent_mask);
  internal_lock_acquire(&abort_lock);
  long r = raw_syscall(SYS_pipe2, a.pipe_fds, O_CLOEXEC);
  int error = 0;
  if (r < 0) {
    internal_lock_release(&abort_lock);
    error = (int)-r;
  } else {
    long child = kest_raw_clone(spawn_child, stack + sizeof stack, spawn_clone_flags, &a, nullptr, nullptr, nullptr);
    raw_syscall(SYS_close, a.pipe_fds[1]);
    internal_lock_release(&abort_lock);
    if (child > 0) {
      int child_error;
      if (raw_syscall(SYS_read, a.pipe_fds[0], &child_error, sizeof child_error) == sizeof child_error) {
        error = child_error;
        int status;
        while (raw_syscall(SYS_wait4, child, &status, 0, nullptr) == -EINTR) {}
      }
    } else {
      error = (int)-child;
    }
    raw_syscall(SYS_close, a.pipe_fds[0]);
    if (!error && pid) *pid = (pid_t)child;
  }
  restore_signal_mask(&a.parent_mask);
  exchange_cancel_state(cancel);
  self->errno_value = saved_errno;
  return error;
}

KEST_EXPORT int posix_spawnp(pid_t *__restrict pid, const char *__restrict file, const posix_spawn_file_actions_t *actions,
                             const posix_spawnattr_t *__restrict attrp, char *const *__restrict argv,
                             char *const *__restrict envp) {
  posix_spawnattr_t copy;
  if (attrp) copy = *attrp;
  else posix_spawnattr_init(&copy);
  reinterpret_cast<spawn_attributes *>(&copy)->exec = execvpe;
  return posix_spawn(pid, file, actions, &copy, argv, envp);
}

}
