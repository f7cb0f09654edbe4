// test: vm
/* A program whose TLS needs more room and stricter alignment than the built-in area: the main
 * thread's area is mapped, its thread pointer aligned to 64, the blocks congruent to their images. */
#include <errno.h>

#include "ktest.h"

static _Thread_local _Alignas(64) char aligned_tls[64] = "sixty-four";
static _Thread_local long big_tls[512] = {1, 2, 3};
static _Thread_local char tail_tls[3] = "ab";

int main(void) {
  void *tp;
  int i;
  __asm__("mrs %0, tpidr_el0" : "=r"(tp));
  KT_CHECK_EQ((unsigned long)tp % 64, 0);
  KT_CHECK_EQ((unsigned long)aligned_tls % 64, 0);
  KT_CHECK_STR(aligned_tls, "sixty-four");
  KT_CHECK_EQ(big_tls[0] + big_tls[1] + big_tls[2], 6);
  for (i = 3; i < 512; i++) KT_CHECK_EQ(big_tls[i], 0);
  KT_CHECK_STR(tail_tls, "ab");
  /* errno is reachable below the thread pointer as usual */
  errno = 77;
  KT_CHECK_EQ(errno, 77);
  KT_CHECK((char *)&errno < (char *)tp && (char *)tp - (char *)&errno == 164);
  return kt_finish();
}
