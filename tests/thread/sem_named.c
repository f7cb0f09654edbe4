/* Named semaphores under /dev/shm: one mapping per file and process however often it is opened,
 * unmapped only by the last close; the name rules; exclusive creation; initial values; and a
 * semaphore opened by name in two processes. */
// test: vm
#define _GNU_SOURCE
#include <semaphore.h>

#include "thread_test.h"

#ifndef O_CREAT
#define O_CREAT 0100
#define O_EXCL 0200
#endif

static int mapped(void *p) {
  unsigned char v;
  return syscall(SYS_mincore, (unsigned long)p & ~4095UL, 4096, &v) == 0;
}

/* Entries of /dev/shm whose name starts with "tmp-". */
static int temporary_files(void) {
  char buf[4096];
  int count = 0;
  int fd = (int)syscall(SYS_openat, -100, "/dev/shm", 040000 /* O_DIRECTORY */, 0);
  if (fd < 0) return -1;
  long n;
  while ((n = syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0) {
    for (long off = 0; off < n;) {
      unsigned short reclen = *(unsigned short *)(buf + off + 16);
      if (kt_starts_with(buf + off + 19, "tmp-")) count++;
      off += reclen;
    }
  }
  syscall(SYS_close, fd);
  return count;
}

static void one_mapping(void) {
  sem_unlink("/kest-test-one");
  sem_t *a = sem_open("/kest-test-one", O_CREAT, 0600, 3);
  KT_CHECK(a != SEM_FAILED);
  sem_t *b = sem_open("kest-test-one", 0);
  sem_t *c = sem_open("///kest-test-one", O_CREAT, 0600, 9);
  KT_CHECK(a == b);
  KT_CHECK(a == c);
  int v = -1;
  sem_getvalue(a, &v);
  KT_CHECK_EQ(v, 3); /* the second creation found it and kept its value */
  KT_CHECK_EQ(sem_close(b), 0);
  KT_CHECK_EQ(sem_close(c), 0);
  KT_CHECK(mapped(a));
  KT_CHECK_EQ(sem_trywait(a), 0);
  KT_CHECK_EQ(sem_close(a), 0);
  KT_CHECK(!mapped(a));
  errno = 0;
  KT_CHECK_EQ(sem_close(a), -1);
  KT_CHECK_EQ(errno, EINVAL);
  /* The value lives in the file. */
  sem_t *again = sem_open("/kest-test-one", 0);
  KT_CHECK(again != SEM_FAILED);
  sem_getvalue(again, &v);
  KT_CHECK_EQ(v, 2);
  sem_close(again);
  KT_CHECK_EQ(sem_unlink("/kest-test-one"), 0);
  errno = 0;
  KT_CHECK(sem_open("/kest-test-one", 0) == SEM_FAILED);
  KT_CHECK_EQ(errno, ENOENT);
  errno = 0;
  KT_CHECK_EQ(sem_unlink("/kest-test-one"), -1);
  KT_CHECK_EQ(errno, ENOENT);
}

static void names(void) {
  char long_name[300];
  long_name[0] = '/';
  for (int i = 1; i <= 256; i++) long_name[i] = 'n';
  long_name[257] = 0;
  static const struct {
    const char *name;
    int error;
  } bad[] = {{"/a/b", EINVAL}, {"/", EINVAL}, {"", EINVAL}, {"/.", EINVAL}, {"/..", EINVAL}, {"//..", EINVAL}};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    KT_CHECK(sem_open(bad[i].name, O_CREAT, 0600, 0) == SEM_FAILED);
    KT_CHECK_EQ(errno, bad[i].error);
  }
  errno = 0;
  KT_CHECK(sem_open(long_name, O_CREAT, 0600, 0) == SEM_FAILED);
  KT_CHECK_EQ(errno, ENAMETOOLONG);
  long_name[256] = 0; /* 255 bytes after the slash */
  sem_t *ok = sem_open(long_name, O_CREAT, 0600, 0);
  KT_CHECK(ok != SEM_FAILED);
  if (ok != SEM_FAILED) sem_close(ok);
  KT_CHECK_EQ(sem_unlink(long_name), 0);
  /* "..." is an ordinary name. */
  sem_t *dots = sem_open("/...", O_CREAT, 0600, 0);
  KT_CHECK(dots != SEM_FAILED);
  if (dots != SEM_FAILED) sem_close(dots);
  sem_unlink("/...");
}

static void exclusive(void) {
  sem_unlink("/kest-test-excl");
  sem_t *a = sem_open("/kest-test-excl", O_CREAT | O_EXCL, 0600, 1);
  KT_CHECK(a != SEM_FAILED);
  int before = temporary_files();
  errno = 0;
  KT_CHECK(sem_open("/kest-test-excl", O_CREAT | O_EXCL, 0600, 1) == SEM_FAILED);
  KT_CHECK_EQ(errno, EEXIST);
  KT_CHECK_EQ(temporary_files(), before);
  errno = 0;
  KT_CHECK(sem_open("/kest-test-big", O_CREAT, 0600, 0x80000000u) == SEM_FAILED);
  KT_CHECK_EQ(errno, EINVAL);
  sem_close(a);
  sem_unlink("/kest-test-excl");
  KT_CHECK_EQ(temporary_files(), 0);
}

/* A child process opens the same name and posts; the parent's wait sees it. */
static int child_posts(void *arg) {
  (void)arg;
  sem_t *s = sem_open("/kest-test-pair", 0);
  if (s == SEM_FAILED) return 1;
  for (int i = 0; i < 100; i++) sem_post(s);
  return 0;
}

static void two_processes(void) {
  sem_unlink("/kest-test-pair");
  sem_t *s = sem_open("/kest-test-pair", O_CREAT | O_EXCL, 0600, 0);
  KT_CHECK(s != SEM_FAILED);
  struct kt_child c;
  KT_CHECK_EQ(kt_run_child(child_posts, 0, &c), 0);
  KT_CHECK(c.exited && c.status == 0);
  for (int i = 0; i < 100; i++) KT_CHECK_EQ(sem_trywait(s), 0);
  KT_CHECK_EQ(sem_trywait(s), -1);
  sem_close(s);
  sem_unlink("/kest-test-pair");
}

/* The file is never reached through a symbolic link. */
static void no_links(void) {
  sem_unlink("/kest-test-target");
  sem_t *t = sem_open("/kest-test-target", O_CREAT, 0600, 0);
  KT_CHECK(t != SEM_FAILED);
  syscall(SYS_unlinkat, -100, "/dev/shm/kest-test-link", 0);
  KT_CHECK_EQ(syscall(SYS_symlinkat, "/dev/shm/kest-test-target", -100, "/dev/shm/kest-test-link"), 0);
  errno = 0;
  KT_CHECK(sem_open("/kest-test-link", 0) == SEM_FAILED);
  KT_CHECK_EQ(errno, ELOOP);
  syscall(SYS_unlinkat, -100, "/dev/shm/kest-test-link", 0);
  sem_close(t);
  sem_unlink("/kest-test-target");
}

int main(void) {
  if (syscall(SYS_faccessat, -100, "/dev/shm", 2 /* W_OK */, 0) != 0) return tt_skip("no writable /dev/shm");
  one_mapping();
  names();
  exclusive();
  two_processes();
  no_links();
  return kt_finish();
}
