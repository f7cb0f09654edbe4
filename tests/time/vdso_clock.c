// test: vm
/* clock_gettime goes through the vDSO when the kernel maps one: with a seccomp filter that makes
 * the clock_gettime system call fail, the clocks the vDSO serves keep working, while a clock it
 * hands to the kernel fails. Under user-mode emulation there is no vDSO and the system call
 * serves every clock. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "ktest.h"

struct filter_insn {
  unsigned short code;
  unsigned char jt, jf;
  unsigned int k;
};

struct filter_program {
  unsigned short len;
  struct filter_insn *filter;
};

static int refuse_clock_gettime_calls(void) {
  /* load the system-call number; clock_gettime -> EPERM; everything else allowed */
  static struct filter_insn insns[] = {
      {0x20, 0, 0, 0},
      {0x15, 0, 1, SYS_clock_gettime},
      {0x06, 0, 0, 0x00050000 | EPERM},
      {0x06, 0, 0, 0x7fff0000},
  };
  struct filter_program prog = {4, insns};
  if (syscall(SYS_prctl, 38 /* PR_SET_NO_NEW_PRIVS */, 1, 0, 0, 0) != 0) return -1;
  return (int)syscall(SYS_seccomp, 1 /* SECCOMP_SET_MODE_FILTER */, 0, &prog);
}

int main(void) {
  struct timespec ts;
  struct timeval tv;
  KT_CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &ts), 0);
  if (!getauxval(AT_SYSINFO_EHDR)) {
    kt_write(1, "no vDSO: the system call serves the clocks\n");
    KT_CHECK_EQ(clock_gettime(CLOCK_REALTIME, &ts), 0);
    KT_CHECK_EQ(clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts), 0);
    KT_CHECK_EQ(clock_gettime(CLOCK_BOOTTIME, &ts), 0);
    return kt_finish();
  }
  KT_CHECK_EQ(refuse_clock_gettime_calls(), 0);
  KT_CHECK_EQ(syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts), -1); /* the filter is in force */
  KT_CHECK_EQ(errno, EPERM);
  KT_CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &ts), 0);
  KT_CHECK_EQ(clock_gettime(CLOCK_REALTIME, &ts), 0);
  KT_CHECK_EQ(clock_gettime(CLOCK_MONOTONIC_RAW, &ts), 0);
  KT_CHECK(time(NULL) > 1600000000);
  KT_CHECK_EQ(gettimeofday(&tv, NULL), 0);
  errno = 0;
  KT_CHECK_EQ(clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts), -1);
  KT_CHECK_EQ(errno, EPERM);
  kt_write(1, "vDSO serves the clocks\n");
  return kt_finish();
}
