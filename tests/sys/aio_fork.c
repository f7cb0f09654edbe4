// test: vm-only
/* Asynchronous I/O across fork (on the real kernel: the emulator cannot fork a process that has
 * threads): the parent has reads in flight when it forks; the child forgets the parent's queues
 * (close of the descriptor does not wait for workers that do not exist there), can submit
 * requests of its own, and the parent's requests complete in the parent. */
#include <aio.h>
#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ktest.h"

static int pipe_fds[2];
static struct aiocb in_flight[3];
static char bytes[3];

static void wait_done(struct aiocb *cb) {
  while (aio_error(cb) == EINPROGRESS) sched_yield();
}

static int child_side(void) {
  int failures = 0;
  /* The parent's requests never finish here; the copies stay in progress. */
  if (aio_error(&in_flight[0]) != EINPROGRESS) failures |= 1;
  if (aio_cancel(pipe_fds[0], 0) != AIO_ALLDONE) failures |= 2;
  close(pipe_fds[0]);
  int p[2];
  if (pipe(p)) return 64;
  struct aiocb cb;
  memset(&cb, 0, sizeof cb);
  char c = 0;
  cb.aio_fildes = p[0];
  cb.aio_buf = &c;
  cb.aio_nbytes = 1;
  if (aio_read(&cb)) failures |= 4;
  write(p[1], "k", 1);
  wait_done(&cb);
  if (aio_error(&cb) != 0 || aio_return(&cb) != 1 || c != 'k') failures |= 8;
  /* Cancelling a request of its own works as in any process. */
  cb.aio_offset = 0;
  if (aio_read(&cb)) failures |= 16;
  if (aio_cancel(p[0], &cb) != AIO_CANCELED || aio_error(&cb) != ECANCELED) failures |= 32;
  return failures;
}

int main(void) {
  if (pipe(pipe_fds)) return 1;
  for (int i = 0; i < 3; i++) {
    in_flight[i].aio_fildes = pipe_fds[0];
    in_flight[i].aio_buf = &bytes[i];
    in_flight[i].aio_nbytes = 1;
    KT_CHECK_EQ(aio_read(&in_flight[i]), 0);
  }
  pid_t pid = fork();
  if (pid == 0) _exit(child_side());
  KT_CHECK(pid > 0);
  int status = -1;
  KT_CHECK_EQ(waitpid(pid, &status, 0), pid);
  KT_CHECK(WIFEXITED(status));
  KT_CHECK_EQ(WEXITSTATUS(status), 0);
  KT_CHECK_EQ(write(pipe_fds[1], "abc", 3), 3);
  for (int i = 0; i < 3; i++) {
    wait_done(&in_flight[i]);
    KT_CHECK_EQ(aio_error(&in_flight[i]), 0);
    KT_CHECK_EQ(aio_return(&in_flight[i]), 1);
  }
  KT_CHECK_EQ(bytes[0] + bytes[1] + bytes[2], 'a' + 'b' + 'c');
  return kt_finish();
}
