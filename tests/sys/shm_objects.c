// test: vm
/* Shared-memory object names: leading slashes, names with a further slash, "." and "..", the
 * longest accepted and an over-long name; the object is a file under /dev/shm opened
 * close-on-exec, and a mapping of it is shared between two descriptors. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"

int main(void) {
  struct stat st;
  if (stat("/dev/shm", &st) != 0) {
    kt_write(1, "skipped: no /dev/shm\n");
    return 0;
  }
  /* Names of this process's own: the builds of this test run at the same time. */
  char base[32], slashes[40], plain[40], path[64];
  snprintf(base, sizeof base, "kest_shm_%d", (int)getpid());
  snprintf(slashes, sizeof slashes, "//%s", base);
  snprintf(plain, sizeof plain, "/%s", base);
  snprintf(path, sizeof path, "/dev/shm/%s", base);
  shm_unlink(plain);
  int fd = shm_open(slashes, O_CREAT | O_EXCL | O_RDWR, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  KT_CHECK_EQ(stat(path, &st), 0);
  KT_CHECK_EQ(st.st_mode & 0777, 0600);
  KT_CHECK_EQ(ftruncate(fd, 4096), 0);
  char *p = mmap(0, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  KT_CHECK(p != MAP_FAILED);
  int fd2 = shm_open(base, O_RDWR, 0);
  KT_CHECK(fd2 >= 0);
  char *q = mmap(0, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd2, 0);
  if (p == MAP_FAILED || q == MAP_FAILED) return kt_finish();
  strcpy(p, "shared");
  KT_CHECK_STR(q, "shared");
  errno = 0;
  KT_CHECK_EQ(shm_open(plain, O_CREAT | O_EXCL | O_RDWR, 0600), -1);
  KT_CHECK_EQ(errno, EEXIST);

  static const struct {
    const char *name;
    int error;
  } bad[] = {{"/a/b", EINVAL}, {"/..", EINVAL}, {".", EINVAL}, {"/", EINVAL}, {"", EINVAL}, {"a/", EINVAL}};
  for (unsigned i = 0; i < sizeof bad / sizeof bad[0]; i++) {
    errno = 0;
    KT_CHECK_EQ(shm_open(bad[i].name, O_RDONLY, 0), -1);
    KT_CHECK_EQ(errno, bad[i].error);
    errno = 0;
    KT_CHECK_EQ(shm_unlink(bad[i].name), -1);
    KT_CHECK_EQ(errno, bad[i].error);
  }
  char name[300];
  name[0] = '/';
  memset(name + 1, 'n', 256);
  memcpy(name + 1, base, strlen(base));
  name[257] = 0;
  errno = 0;
  KT_CHECK_EQ(shm_open(name, O_CREAT | O_RDWR, 0600), -1);
  KT_CHECK_EQ(errno, ENAMETOOLONG);
  /* 255 bytes is the longest name the file system takes. */
  name[256] = 0;
  int longest = shm_open(name, O_CREAT | O_RDWR, 0600);
  KT_CHECK(longest >= 0);
  close(longest);
  KT_CHECK_EQ(shm_unlink(name), 0);

  munmap(p, 4096);
  munmap(q, 4096);
  close(fd2);
  close(fd);
  KT_CHECK_EQ(shm_unlink(base), 0);
  errno = 0;
  KT_CHECK_EQ(shm_unlink(base), -1);
  KT_CHECK_EQ(errno, ENOENT);
  return kt_finish();
}
