// test: vm
/* sysconf's table (constants, options, unsupported names, resource limits followed at once,
 * computed answers), pathconf and fpathconf, confstr's truncation and lengths, getpagesize and
 * getdtablesize. */
#define _GNU_SOURCE
#include <errno.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "ktest.h"

// Checks the configuration queries against exact expected values where these are fixed, and
// against lower bounds or other calls where they depend on the machine. It goes through sysconf,
// the resource limits, pathconf and fpathconf, and confstr in turn. A return of -1 has two
// meanings, no limit or unknown name, and only errno separates them, so errno is given a known
// value before many of the calls. The descriptor limit is lowered for a moment and then restored.
int main(void) {
  static const struct { int name; long value; } fixed[] = {
      {_SC_ARG_MAX, 131072},         {_SC_CLK_TCK, 100},           {_SC_NGROUPS_MAX, 32},
      {_SC_TZNAME_MAX, 6},           {_SC_JOB_CONTROL, 1},         {_SC_VERSION, 200809},
      {_SC_THREADS, 200809},         {_SC_IPV6, 200809},           {_SC_RAW_SOCKETS, 200809},
      {_SC_MQ_PRIO_MAX, 32768},      {_SC_SEM_VALUE_MAX, 0x7fffffff}, {_SC_DELAYTIMER_MAX, 0x7fffffff},
      {_SC_IOV_MAX, 1024},           {_SC_HOST_NAME_MAX, 255},     {_SC_SYMLOOP_MAX, 40},
      {_SC_XOPEN_VERSION, 700},      {_SC_NZERO, 20},              {_SC_THREAD_KEYS_MAX, 128},
      {_SC_THREAD_STACK_MIN, 2048},  {_SC_AIO_PRIO_DELTA_MAX, 0},  {_SC_STREAMS, 0},
      {_SC_XOPEN_STREAMS, 0},        {_SC_V7_LP64_OFF64, 1},       {_SC_RTSIG_MAX, 30},
      {_SC_STREAM_MAX, -1},          {_SC_LINE_MAX, -1},           {_SC_TRACE_USER_EVENT_MAX, -1},
      {_SC_THREAD_ROBUST_PRIO_PROTECT, -1}, {_SC_XOPEN_CRYPT, -1}, {_SC_2_CHAR_TERM, -1},
  };
  // These names must fail with EINVAL, unlike the -1 rows of the table above. The list includes
  // numbers outside the range of names, such as 10000 and -1.
  static const int unsupported[] = {_SC_EQUIV_CLASS_MAX, _SC_CHARCLASS_NAME_MAX, _SC_PII, _SC_T_IOV_MAX,
                                    _SC_CHAR_BIT, _SC_NL_TEXTMAX, _SC_BASE, _SC_SIGNALS,
                                    _SC_LEVEL1_DCACHE_LINESIZE, 234, 251, 10000, -1};
  unsigned i;
  char buf[32];
  struct rlimit old, lim;

  for (i = 0; i < sizeof fixed / sizeof fixed[0]; i++) {
    errno = 1234;
    // The checks below are the same lines for every row, so the name is printed first to show
    // which row failed.
    if (sysconf(fixed[i].name) != fixed[i].value) {
      kt_write(2, "sysconf name ");
      kt_write_long(2, fixed[i].name);
      kt_write(2, "\n");
    }
    KT_CHECK_EQ(sysconf(fixed[i].name), fixed[i].value);
    KT_CHECK_EQ(errno, 1234); /* -1 for "no limit" leaves errno alone */
  }
  for (i = 0; i < sizeof unsupported / sizeof unsupported[0]; i++) {
    errno = 0;
    KT_CHECK_EQ(sysconf(unsupported[i]), -1);
    KT_CHECK_EQ(errno, EINVAL);
  }

  KT_CHECK_EQ(sysconf(_SC_PAGESIZE), getpagesize());
  KT_CHECK_EQ(sysconf(_SC_PAGE_SIZE), 4096);
  KT_CHECK(sysconf(_SC_NPROCESSORS_ONLN) >= 1);
  KT_CHECK_EQ(sysconf(_SC_NPROCESSORS_CONF), sysconf(_SC_NPROCESSORS_ONLN));
  KT_CHECK(sysconf(_SC_MINSIGSTKSZ) >= 6144);
  KT_CHECK(sysconf(_SC_SIGSTKSZ) >= 12288);
  KT_CHECK(sysconf(_SC_SIGSTKSZ) >= sysconf(_SC_MINSIGSTKSZ));

  /* resource limits are read at the time of the call */
  KT_CHECK_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  lim = old;
  // Only the soft limit is lowered; the hard limit is kept, so the old value can be set again
  // without privilege.
  lim.rlim_cur = 77;
  KT_CHECK_EQ(setrlimit(RLIMIT_NOFILE, &lim), 0);
  KT_CHECK_EQ(sysconf(_SC_OPEN_MAX), 77);
  KT_CHECK_EQ(getdtablesize(), 77);
  KT_CHECK_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  KT_CHECK_EQ(sysconf(_SC_OPEN_MAX), (long)old.rlim_cur);
  KT_CHECK_EQ(getrlimit(RLIMIT_NPROC, &lim), 0);
  // An unlimited resource is reported as -1, not as the huge number that stands for RLIM_INFINITY.
  KT_CHECK_EQ(sysconf(_SC_CHILD_MAX), lim.rlim_cur == RLIM_INFINITY ? -1 : (long)lim.rlim_cur);

  /* pathconf ignores the file */
  KT_CHECK_EQ(pathconf("/nonexistent", _PC_NAME_MAX), 255);
  KT_CHECK_EQ(pathconf("/", _PC_PATH_MAX), 4096);
  // An invalid descriptor still gets an answer, because only the name is looked at.
  KT_CHECK_EQ(fpathconf(-1, _PC_PIPE_BUF), 4096);
  KT_CHECK_EQ(fpathconf(0, _PC_LINK_MAX), 8);
  KT_CHECK_EQ(fpathconf(0, _PC_VDISABLE), 0);
  KT_CHECK_EQ(fpathconf(0, _PC_FILESIZEBITS), 64);
  KT_CHECK_EQ(fpathconf(0, _PC_2_SYMLINKS), 1);
  // No limit again: the 99 must survive, whereas the unknown name 21 replaces it with EINVAL.
  errno = 99;
  KT_CHECK_EQ(fpathconf(0, _PC_SYMLINK_MAX), -1);
  KT_CHECK_EQ(errno, 99);
  KT_CHECK_EQ(pathconf("/", 21), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(pathconf("/", -1), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* confstr: full length plus one, truncated copies, nothing written for length 0 */
  memset(buf, 'x', sizeof buf);
  // The path has 13 characters, so 14 is returned whatever the buffer size; with room for 5, four
  // characters and the terminator are stored.
  KT_CHECK_EQ(confstr(_CS_PATH, buf, 5), 14);
  KT_CHECK_STR(buf, "/bin");
  KT_CHECK_EQ(confstr(_CS_PATH, buf, sizeof buf), 14);
  KT_CHECK_STR(buf, "/bin:/usr/bin");
  // Refilled so that a stray terminator written for length 0 would be noticed.
  memset(buf, 'x', sizeof buf);
  KT_CHECK_EQ(confstr(_CS_PATH, buf, 0), 14);
  KT_CHECK_EQ(buf[0], 'x');
  KT_CHECK_EQ(confstr(_CS_PATH, NULL, 0), 14);
  // A known name with an empty value returns 1, for the terminator alone; 0 is kept for unknown
  // names.
  KT_CHECK_EQ(confstr(_CS_POSIX_V7_LP64_OFF64_CFLAGS, buf, sizeof buf), 1);
  KT_CHECK_STR(buf, "");
  KT_CHECK_EQ(confstr(_CS_V6_WIDTH_RESTRICTED_ENVS, buf, sizeof buf), 1);
  KT_CHECK_EQ(confstr(1151, buf, sizeof buf), 1);
  errno = 0;
  KT_CHECK_EQ(confstr(_CS_GNU_LIBC_VERSION, buf, sizeof buf), 0);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(confstr(1152, buf, sizeof buf), 0);
  KT_CHECK_EQ(confstr(1115, buf, sizeof buf), 0);
  return kt_finish();
}
