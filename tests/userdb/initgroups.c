/* initgroups as root: the groups of the user in /etc/group become the process's supplementary
 * groups. The program binds a group file of its own over /etc/group in a mount namespace of its
 * own. On a real kernel (the VM runner) the change must happen; in the emulator's user namespace
 * the kernel refuses setgroups, and only the list is checked. */
// test: vm
#define _GNU_SOURCE
#include <errno.h>
#include <grp.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

#define NEW_MOUNT_NAMESPACE 0x00020000
#define MOUNT_BIND 4096
#define MOUNT_RECURSIVE 16384
#define MOUNT_PRIVATE (1 << 18)

static int sorted_equal(unsigned *a, int n, const unsigned *b, int m) {
  if (n != m) return 0;
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      if (a[j] < a[i]) { unsigned t = a[i]; a[i] = a[j]; a[j] = t; }
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return 0;
  return 1;
}

int main(void) {
  char path[64];
  snprintf(path, sizeof path, "/tmp/kest-initgroups-%d", (int)getpid());
  FILE *f = fopen(path, "w");
  KT_CHECK(f != NULL);
  if (!f) return kt_finish();
  fputs("root:x:0:\nstaff:x:50:someone,member\nother:x:60:someone\ntools:x:70:member\n", f);
  for (int i = 0; i < 40; i++) fprintf(f, "many%d:x:%d:crowd\n", i, 1000 + i);
  fclose(f);
  if (syscall(SYS_unshare, NEW_MOUNT_NAMESPACE) != 0 ||
      syscall(SYS_mount, 0, "/", 0, MOUNT_RECURSIVE | MOUNT_PRIVATE, 0) != 0 ||
      syscall(SYS_mount, path, "/etc/group", 0, MOUNT_BIND, 0) != 0) {
    kt_write(2, "initgroups: cannot bind a group file over /etc/group\n");
    unlink(path);
    return 1;
  }
  unlink(path);

  gid_t list[8];
  int n = 8;
  KT_CHECK_EQ(getgrouplist("member", 4242, list, &n), 3);
  KT_CHECK(list[0] == 4242 && list[1] == 50 && list[2] == 70);

  int in_user_namespace = 0;
  f = fopen("/proc/self/setgroups", "r");
  if (f) {
    char word[16] = "";
    in_user_namespace = fgets(word, sizeof word, f) && !strncmp(word, "deny", 4);
    fclose(f);
  }
  int r = initgroups("member", 4242);
  if (in_user_namespace) {
    KT_CHECK(r == -1 && errno == EPERM);
  } else {
    KT_CHECK_EQ(r, 0);
    unsigned now[64];
    long count = syscall(SYS_getgroups, 64, now);
    static const unsigned want[] = {50, 70, 4242};
    KT_CHECK(count == 3 && sorted_equal(now, (int)count, want, 3));
    /* More groups than initgroups has room for: refused, the groups stay. */
    KT_CHECK_EQ(initgroups("crowd", 7), -1);
    count = syscall(SYS_getgroups, 64, now);
    KT_CHECK_EQ(count, 3);
  }
  return kt_finish();
}
