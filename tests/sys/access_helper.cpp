// test: vm
// The helper process behind faccessat(AT_EACCESS) on kernels without the flag-taking call: in a
// process whose real user id differs from its effective one, the plain check answers for the real
// ids and the helper for the effective ones. Needs root to make the ids differ.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"
#include "runtime/syscall.h"
#include "sys/wrappers.h"

static char path[64];

static int as_other_real_user(void *) {
  using namespace kest;
  // Real ids: nobody; effective and saved: root.
  if (raw_syscall(SYS_setresgid, 65534, 0, 0) || raw_syscall(SYS_setresuid, 65534, 0, 0)) return 100;
  KT_CHECK(getuid() == 65534 && geteuid() == 0);
  KT_CHECK_EQ(raw_syscall(SYS_faccessat, AT_FDCWD, path, R_OK), -EACCES);
  KT_CHECK_EQ(access_as_effective_ids(AT_FDCWD, path, R_OK), 0);
  KT_CHECK_EQ(access_as_effective_ids(AT_FDCWD, path, W_OK), 0);
  KT_CHECK_EQ(access_as_effective_ids(AT_FDCWD, path, X_OK), -EACCES);  // no execute bit at all
  KT_CHECK_EQ(access_as_effective_ids(AT_FDCWD, "/nonexistent-kest", F_OK), -ENOENT);
  KT_CHECK_EQ(faccessat(AT_FDCWD, path, R_OK, AT_EACCESS), 0);
  KT_CHECK_EQ(access(path, R_OK), -1);
  KT_CHECK_EQ(errno, EACCES);
  // The caller's own ids are untouched by the helper.
  KT_CHECK(getuid() == 65534 && geteuid() == 0);
  return kt_finish();
}

int main() {
  if (getuid() != 0) {
    kt_write(1, "not root: skipped\n");
    return 0;
  }
  const char *prefix = "/tmp/kest-access-";
  int n = 0;
  for (; prefix[n]; ++n) path[n] = prefix[n];
  long pid = getpid();
  char digits[24];
  int k = 0;
  do digits[k++] = (char)('0' + pid % 10);
  while (pid /= 10);
  while (k) path[n++] = digits[--k];
  path[n] = 0;
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0);
  KT_CHECK(fd >= 0);
  close(fd);
  kt_child c;
  KT_CHECK_EQ(kt_run_child(as_other_real_user, nullptr, &c), 0);
  kt_write(2, c.err);
  if (c.exited && c.status == 100) {
    kt_write(1, "the ids cannot be changed here: skipped\n");
    unlink(path);
    return kt_finish();
  }
  KT_CHECK_EQ(c.exited, 1);
  KT_CHECK_EQ(c.status, 0);
  unlink(path);
  return kt_finish();
}
