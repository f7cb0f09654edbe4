/* Started with changed privileges and descriptor 1 closed (see secure_mode.sh): the library must
 * have opened "/dev/null" on descriptor 1 before main, and must hide the environment from
 * secure_getenv. Reports on descriptor 2. Started normally it checks the opposite. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/auxv.h>

#include "ktest.h"

int main(int argc, char **argv) {
  char link[64];
  long n;
  int secure = argc > 1 && kt_streq(argv[1], "secure");
  KT_CHECK(getenv("HOME") != 0 || getenv("PATH") != 0);
  if (secure) {
    KT_CHECK_EQ(getauxval(AT_SECURE), 1);
    KT_CHECK(secure_getenv("PATH") == 0);
    KT_CHECK(secure_getenv("HOME") == 0);
    n = syscall(SYS_readlinkat, -100, "/proc/self/fd/1", link, sizeof link - 1);
    KT_CHECK(n > 0);
    if (n > 0) {
      link[n] = 0;
      KT_CHECK_STR(link, "/dev/null");
    }
  } else {
    KT_CHECK_EQ(getauxval(AT_SECURE), 0);
    KT_CHECK(secure_getenv("PATH") == getenv("PATH"));
  }
  return kt_finish();
}
