// test: vm
/* The Linux-specific forwarders reach the kernel with their arguments in the right places:
 * copies inside the kernel (sendfile, splice, tee, vmsplice, copy_file_range), file-system
 * notification, thread names through prctl, the execution domain, random bytes, whole-file locks,
 * preallocation and read-ahead, memory locks, reading one's own memory through process_vm_readv,
 * clone with a stack of its own, and the expedited memory barrier with threads alive. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "ktest.h"

int membarrier(int, unsigned);

static char dir[64];

static const char *in_dir(const char *name) {
  static char paths[4][128];
  static int next;
  char *p = paths[next++ & 3];
  snprintf(p, 128, "%s/%s", dir, name);
  return p;
}

static void copies(void) {
  int a = open(in_dir("a"), O_RDWR | O_CREAT, 0600), b = open(in_dir("b"), O_RDWR | O_CREAT, 0600);
  int p[2], q[2];
  off_t in_off = 2, out_off = 1;
  char buf[32];
  struct iovec iov = {(void *)"vmsplice", 8};
  KT_CHECK_EQ(write(a, "0123456789", 10), 10);
  /* sendfile from an offset leaves the input position alone */
  KT_CHECK_EQ(sendfile(b, a, &in_off, 4), 4);
  KT_CHECK_EQ(in_off, 6);
  KT_CHECK_EQ(pread(b, buf, 4, 0), 4);
  KT_CHECK_EQ(memcmp(buf, "2345", 4), 0);
  /* copy_file_range with both offsets */
  in_off = 0;
  KT_CHECK_EQ(copy_file_range(a, &in_off, b, &out_off, 3, 0), 3);
  KT_CHECK_EQ(in_off, 3);
  KT_CHECK_EQ(out_off, 4);
  KT_CHECK_EQ(pread(b, buf, 4, 0), 4);
  KT_CHECK_EQ(memcmp(buf, "2012", 4), 0);
  /* splice file -> pipe, tee pipe -> pipe, vmsplice into a pipe */
  KT_CHECK_EQ(pipe(p), 0);
  KT_CHECK_EQ(pipe(q), 0);
  in_off = 5;
  KT_CHECK_EQ(splice(a, &in_off, p[1], NULL, 3, 0), 3);
  KT_CHECK_EQ(tee(p[0], q[1], 3, 0), 3);
  KT_CHECK_EQ(read(p[0], buf, sizeof buf), 3);
  KT_CHECK_EQ(memcmp(buf, "567", 3), 0);
  KT_CHECK_EQ(read(q[0], buf, sizeof buf), 3);
  KT_CHECK_EQ(memcmp(buf, "567", 3), 0);
  KT_CHECK_EQ(vmsplice(p[1], &iov, 1, 0), 8);
  KT_CHECK_EQ(read(p[0], buf, sizeof buf), 8);
  KT_CHECK_EQ(memcmp(buf, "vmsplice", 8), 0);
  close(p[0]), close(p[1]), close(q[0]), close(q[1]);
  /* preallocation, read-ahead, range sync, whole-file locks */
  KT_CHECK_EQ(fallocate(b, 0, 0, 8192), 0);
  KT_CHECK_EQ(lseek(b, 0, SEEK_END), 8192);
  KT_CHECK_EQ(fallocate(b, FALLOC_FL_KEEP_SIZE, 8192, 4096), 0);
  KT_CHECK_EQ(lseek(b, 0, SEEK_END), 8192);
  KT_CHECK_EQ(readahead(a, 0, 10), 0);
  KT_CHECK_EQ(sync_file_range(b, 0, 0, SYNC_FILE_RANGE_WRITE), 0);
  KT_CHECK_EQ(syncfs(b), 0);
  KT_CHECK_EQ(flock(a, LOCK_EX | LOCK_NB), 0);
  {
    int again = open(in_dir("a"), O_RDONLY);
    KT_CHECK_EQ(flock(again, LOCK_SH | LOCK_NB), -1);
    KT_CHECK_EQ(errno, EWOULDBLOCK);
    KT_CHECK_EQ(flock(a, LOCK_UN), 0);
    KT_CHECK_EQ(flock(again, LOCK_SH | LOCK_NB), 0);
    close(again);
  }
  close(a);
  close(b);
}

static void notification(void) {
  char events[512];
  const struct inotify_event *ev;
  long n;
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC), wd, f;
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
  wd = inotify_add_watch(fd, dir, IN_CREATE | IN_DELETE);
  KT_CHECK(wd >= 0);
  f = open(in_dir("c"), O_WRONLY | O_CREAT, 0600);
  close(f);
  n = read(fd, events, sizeof events);
  KT_CHECK(n >= (long)sizeof(struct inotify_event));
  ev = (const struct inotify_event *)events;
  KT_CHECK_EQ(ev->wd, wd);
  KT_CHECK(ev->mask & IN_CREATE);
  KT_CHECK(ev->len > 0 && kt_streq(ev->name, "c"));
  KT_CHECK_EQ(inotify_rm_watch(fd, wd), 0);
  KT_CHECK_EQ(inotify_rm_watch(fd, wd), -1);
  KT_CHECK_EQ(errno, EINVAL);
  close(fd);
}

static int clone_child(void *arg) { return *(int *)arg + 1; }

static void *idle(void *arg) {
  char c;
  read(*(int *)arg, &c, 1);
  return 0;
}

static void process_calls(void) {
  char name[16] = {0}, bytes[64], copy[8] = {0};
  int i, nonzero = 0, value = 41, status = 0;
  long pid;
  static char stack[16384] __attribute__((aligned(16)));
  struct iovec local = {copy, 5}, remote = {(void *)"hello", 5};

  KT_CHECK_EQ(prctl(PR_SET_NAME, "kest-prctl", 0, 0, 0), 0);
  KT_CHECK_EQ(prctl(PR_GET_NAME, name, 0, 0, 0), 0);
  KT_CHECK_STR(name, "kest-prctl");
  KT_CHECK_EQ(prctl(PR_GET_DUMPABLE), 1);
  KT_CHECK_EQ(prctl(-1), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(personality(0xffffffff) & PER_MASK, PER_LINUX);

  KT_CHECK_EQ(getrandom(bytes, sizeof bytes, 0), (long)sizeof bytes);
  for (i = 0; i < (int)sizeof bytes; i++) nonzero += bytes[i] != 0;
  KT_CHECK(nonzero > 32);
  KT_CHECK_EQ(getrandom(bytes, 4, 0x100), -1);
  KT_CHECK_EQ(errno, EINVAL);

  KT_CHECK_EQ(mlock(stack, 4096), 0);
  KT_CHECK_EQ(munlock(stack, 4096), 0);
  KT_CHECK_EQ(mlock2(stack, 4096, 0x10), -1); /* an unknown flag (or no such call) */
  KT_CHECK(errno == EINVAL || errno == ENOSYS);

  errno = 0;
  if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 5)
    KT_CHECK_STR(copy, "hello");
  else
    KT_CHECK(errno == ENOSYS || errno == EPERM);

  /* clone: the child runs the function on its own stack; its result is the exit status */
  pid = clone(clone_child, stack + sizeof stack, 17 /* SIGCHLD */, &value);
  KT_CHECK(pid > 0);
  KT_CHECK_EQ(syscall(SYS_wait4, pid, &status, 0, 0), pid);
  KT_CHECK_EQ((status >> 8) & 0xff, 42);
  KT_CHECK_EQ(clone(NULL, stack, 17, NULL), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* the expedited barrier, by the kernel or emulated, with two other threads alive */
  {
    pthread_t t[2];
    int p[2];
    KT_CHECK_EQ(pipe(p), 0);
    KT_CHECK_EQ(pthread_create(&t[0], 0, idle, &p[0]), 0);
    KT_CHECK_EQ(pthread_create(&t[1], 0, idle, &p[0]), 0);
    for (i = 0; i < 20; i++) KT_CHECK_EQ(membarrier(8 /* private expedited */, 0), 0);
    KT_CHECK_EQ(write(p[1], "xx", 2), 2);
    pthread_join(t[0], 0);
    pthread_join(t[1], 0);
    close(p[0]);
    close(p[1]);
  }
}

int main(void) {
  snprintf(dir, sizeof dir, "/tmp/kest-linux-%d", (int)getpid());
  KT_CHECK_EQ(mkdir(dir, 0700), 0);
  copies();
  notification();
  process_calls();
  unlink(in_dir("a"));
  unlink(in_dir("b"));
  unlink(in_dir("c"));
  rmdir(dir);
  return kt_finish();
}
