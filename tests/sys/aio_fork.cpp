// test: vm-only
// Asynchronous I/O across fork (on the real kernel: the emulator cannot clone a process that
// has threads), as fork drives the hook: the parent has reads in flight when the
// child is made; the child forgets the parent's queues (close of the descriptor does not wait for
// workers that do not exist there), can submit requests of its own, and the parent's requests
// complete in the parent.
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "ktest.h"
#include "runtime/syscall.h"
#include "sys/aio.h"
#include "thread/thread.h"

static int pipe_fds[2];
static struct aiocb in_flight[3];
static char bytes[3];

static void wait_done(struct aiocb *cb) {
  while (aio_error(cb) == EINPROGRESS) sched_yield();
}

static int child_side() {
  kest::current_thread()->kernel_tid = (int)kest::raw_syscall(SYS_set_tid_address, &kest::thread_list_lock);
  kest::aio_fork_hook(1);
  int failures = 0;
  if (kest::aio_queue_count != 0) failures |= 1;
  // The parent's requests never finish here; the copies stay in progress.
  if (aio_error(&in_flight[0]) != EINPROGRESS) failures |= 2;
  if (aio_cancel(pipe_fds[0], nullptr) != AIO_ALLDONE) failures |= 4;
  close(pipe_fds[0]);
  // A request of the child's own, on a descriptor of its own.
  int p[2];
  if (pipe(p)) return 64;
  struct aiocb cb;
  memset(&cb, 0, sizeof cb);
  char c = 0;
  cb.aio_fildes = p[0];
  cb.aio_buf = &c;
  cb.aio_nbytes = 1;
  if (aio_read(&cb)) failures |= 8;
  write(p[1], "k", 1);
  wait_done(&cb);
  if (aio_error(&cb) != 0 || aio_return(&cb) != 1 || c != 'k') failures |= 16;
  return failures;
}

int main() {
  if (pipe(pipe_fds)) return 1;
  for (int i = 0; i < 3; i++) {
    in_flight[i].aio_fildes = pipe_fds[0];
    in_flight[i].aio_buf = &bytes[i];
    in_flight[i].aio_nbytes = 1;
    KT_CHECK_EQ(aio_read(&in_flight[i]), 0);
  }
  KT_CHECK(kest::aio_queue_count == 1);
  kest::aio_fork_hook(-1);
  long pid = kest::raw_syscall(SYS_clone, 17 /* SIGCHLD */, 0, 0, 0, 0);
  if (pid == 0) kest::raw_syscall(SYS_exit_group, child_side());
  kest::aio_fork_hook(0);
  int status = -1;
  kest::raw_syscall(SYS_wait4, pid, &status, 0, 0);
  KT_CHECK_EQ(status, 0);
  KT_CHECK_EQ(write(pipe_fds[1], "abc", 3), 3);
  for (int i = 0; i < 3; i++) {
    wait_done(&in_flight[i]);
    KT_CHECK_EQ(aio_error(&in_flight[i]), 0);
    KT_CHECK_EQ(aio_return(&in_flight[i]), 1);
  }
  KT_CHECK_EQ(bytes[0] + bytes[1] + bytes[2], 'a' + 'b' + 'c');
  // All finished: the queue is gone.
  for (int i = 0; i < 1000 && kest::aio_queue_count; i++) sched_yield();
  KT_CHECK(kest::aio_queue_count == 0);
  return kt_finish();
}
