// sysconf: a table of answers indexed by the _SC_ number; most are constants, a few are
// computed from the kernel at the time of the call.
#include <errno.h>
#include <sched.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

namespace kest {
namespace {

// Entry encoding (signed 16 bits):
//   0               the name is not supported: EINVAL
//   -1 or >= 0      the answer itself (-1: no fixed limit, or an option that is absent)
//   below -256      the soft limit of the resource in the low 14 bits
//   -256 .. -2      computed: the low byte selects the computation
enum computed : u8 {
  // Counting starts at 1, so the table entries run from -255 for posix_version to -243 for
  // signal_stack. A new value must stay at 254 or below, since 255 would encode as -1 and read as
  // no_limit.
  posix_version = 1,
  arg_max,
  mq_prio_max,
  page_size,
  sem_value_max,
  processors_configured,
  processors_online,
  physical_pages,
  available_pages,
  zero,
  delaytimer_max,
  minimum_signal_stack,
  signal_stack,
};

constexpr i16 unsupported = 0;
constexpr i16 no_limit = -1;
// Resource 7 becomes -32761, or 0x8007 as 16 bits, and masking with 0x3fff in sysconf gives 7
// back.
constexpr i16 rlimit_entry(int resource) { return (i16)(-32768 + resource); }
// Serves answers the table cannot hold: 32768, 131072 and 200809 exceed a signed 16-bit entry, and
// a plain 0 would read as unsupported.
constexpr i16 computed_entry(computed c) { return (i16)(-256 + c); }

constexpr int sysconf_names = 251;

struct sysconf_table {
  i16 entry[sysconf_names];
};

// The options present in their POSIX.1-2008 form.
constexpr int posix_version_names[] = {
    _SC_REALTIME_SIGNALS, _SC_TIMERS, _SC_ASYNCHRONOUS_IO, _SC_FSYNC, _SC_MAPPED_FILES, _SC_MEMLOCK,
                   _SC_MEMLOCK_RANGE, _SC_MEMORY_PROTECTION, _SC_MESSAGE_PASSING, _SC_SEMAPHORES,
                   _SC_SHARED_MEMORY_OBJECTS, _SC_VERSION, _SC_2_VERSION, _SC_2_C_BIND, _SC_THREADS,
                   _SC_THREAD_SAFE_FUNCTIONS, _SC_THREAD_ATTR_STACKADDR, _SC_THREAD_ATTR_STACKSIZE,
                   _SC_THREAD_PRIORITY_SCHEDULING, _SC_THREAD_PROCESS_SHARED, _SC_ADVISORY_INFO, _SC_BARRIERS,
                   _SC_CLOCK_SELECTION, _SC_CPUTIME, _SC_THREAD_CPUTIME, _SC_MONOTONIC_CLOCK,
                   _SC_READER_WRITER_LOCKS, _SC_SPIN_LOCKS, _SC_SPAWN, _SC_TIMEOUTS, _SC_IPV6, _SC_RAW_SOCKETS};

// Names without a fixed limit or of absent options, besides the ranges in build_table.
constexpr int no_limit_names[] = {5, 10, 13, 14, 23, 24, 27, 34, 35, 42, 43, 69, 70, 76, 80, 81, 87, 88, 92, 95, 125, 126, 160,
                   161, 165, 175, 176, 177, 179, 237, 238, 247, 248};

// Starts with every name unsupported, then fills in the known ones, so a name that is not set here
// makes sysconf fail with EINVAL.
constexpr sysconf_table build_table() {
  sysconf_table t{};
  for (int i = 0; i < sysconf_names; ++i) t.entry[i] = unsupported;
  auto set = [&t](int name, i16 value) { t.entry[name] = value; };

  set(_SC_CHILD_MAX, rlimit_entry(RLIMIT_NPROC));
  set(_SC_OPEN_MAX, rlimit_entry(RLIMIT_NOFILE));

  for (int name : posix_version_names)
    set(name, computed_entry(posix_version));

  set(_SC_ARG_MAX, computed_entry(arg_max));
  set(_SC_MQ_PRIO_MAX, computed_entry(mq_prio_max));
  set(_SC_PAGESIZE, computed_entry(page_size));
  set(_SC_SEM_VALUE_MAX, computed_entry(sem_value_max));
  set(_SC_NPROCESSORS_CONF, computed_entry(processors_configured));
  set(_SC_NPROCESSORS_ONLN, computed_entry(processors_online));
  set(_SC_PHYS_PAGES, computed_entry(physical_pages));
  set(_SC_AVPHYS_PAGES, computed_entry(available_pages));
  set(_SC_AIO_PRIO_DELTA_MAX, computed_entry(zero));
  set(_SC_STREAMS, computed_entry(zero));
  set(_SC_XOPEN_STREAMS, computed_entry(zero));
  set(_SC_DELAYTIMER_MAX, computed_entry(delaytimer_max));
  set(_SC_MINSIGSTKSZ, computed_entry(minimum_signal_stack));
  set(_SC_SIGSTKSZ, computed_entry(signal_stack));

  set(_SC_CLK_TCK, 100);
  set(_SC_NGROUPS_MAX, 32);
  set(_SC_TZNAME_MAX, 6);
  set(_SC_JOB_CONTROL, 1);
  set(_SC_SAVED_IDS, 1);
  set(_SC_RTSIG_MAX, 30);
  set(_SC_SEM_NSEMS_MAX, 256);
  set(_SC_BC_BASE_MAX, 99);
  set(_SC_BC_DIM_MAX, 2048);
  set(_SC_BC_SCALE_MAX, 99);
  set(_SC_BC_STRING_MAX, 1000);
  set(_SC_COLL_WEIGHTS_MAX, 2);
  set(_SC_RE_DUP_MAX, 255);
  set(_SC_IOV_MAX, 1024);
  set(_SC_LOGIN_NAME_MAX, 256);
  set(_SC_TTY_NAME_MAX, 32);
  set(_SC_THREAD_DESTRUCTOR_ITERATIONS, 4);
  set(_SC_THREAD_KEYS_MAX, 128);
  set(_SC_THREAD_STACK_MIN, 2048);
  set(_SC_XOPEN_VERSION, 700);
  set(_SC_XOPEN_XCU_VERSION, 700);
  set(_SC_XOPEN_UNIX, 1);
  set(_SC_XOPEN_ENH_I18N, 1);
  set(_SC_XOPEN_SHM, 1);
  set(_SC_NZERO, 20);
  set(_SC_XBS5_LP64_OFF64, 1);
  set(_SC_REGEXP, 1);
  set(_SC_SHELL, 1);
  set(_SC_SYMLOOP_MAX, 40);
  set(_SC_V6_LP64_OFF64, 1);
  set(_SC_HOST_NAME_MAX, 255);
  set(_SC_V7_LP64_OFF64, 1);

  // No fixed limit, or an absent option.
  for (int name : no_limit_names)
    set(name, no_limit);
  // These are raw _SC_ numbers with both ends included, so 48 to 52 fills five entries.
  for (int name = 48; name <= 52; ++name) set(name, no_limit);
  for (int name = 97; name <= 100; ++name) set(name, no_limit);
  for (int name = 128; name <= 131; ++name) set(name, no_limit);
  for (int name = 168; name <= 172; ++name) set(name, no_limit);
  for (int name = 181; name <= 184; ++name) set(name, no_limit);
  for (int name = 240; name <= 245; ++name) set(name, no_limit);
  return t;
}

// Built at compile time, so a name outside the array in build_table stops the build, and sysconf
// works before any start-up code has run.
constexpr sysconf_table table = build_table();

constexpr long minimum_signal_stack_floor = 6144;

// Counts the processors the calling thread may run on, taken from its affinity mask. Restricting
// the affinity therefore lowers the answer for both the configured and the online name.
long processor_count() {
  // One bit stands until the kernel says otherwise, so a failed query answers 1.
  unsigned long mask[128 / sizeof(unsigned long)] = {1};
  // The mask has room for 1024 processors. The raw call may fill only the leading part, and the
  // rest counts as nothing because it was zeroed above.
  raw_syscall(SYS_sched_getaffinity, 0, sizeof mask, mask);
  long n = 0;
  for (unsigned long w : mask) n += __builtin_popcountl(w);
  return n;
}

// A failed query leaves the record zeroed, and the answer is then 0 pages.
long page_count(bool available) {
  struct sysinfo si = {};
  raw_syscall(SYS_sysinfo, &si);
  // The 128-bit type keeps the sum and the multiplication by the unit from overflowing. With a
  // unit of 4096 and a total of 1048576, the product is 4 GiB, or 1048576 pages of 4096 bytes.
  unsigned __int128 bytes = available ? (unsigned __int128)si.freeram + si.bufferram : si.totalram;
  bytes *= si.mem_unit ? si.mem_unit : 1;
  unsigned __int128 pages = bytes / libc_globals.page_bytes;
  return pages > (unsigned long)__LONG_MAX__ ? __LONG_MAX__ : (long)pages;
}

// Walks the auxiliary vector as pairs of type and value up to the pair of type 0. Returns 0 when
// there is no vector or no such entry, which both callers treat as below the floor.
unsigned long auxv_minimum_signal_stack() {
  if (const uptr *a = libc_globals.aux_vector)
    for (; a[0]; a += 2)
      if (a[0] == AT_MINSIGSTKSZ) return a[1];
  return 0;
}

long compute(computed c) {
  switch (c) {
    case posix_version: return 200809;
    case arg_max: return 131072;
    case mq_prio_max: return 32768;
    case page_size: return (long)libc_globals.page_bytes;
    case sem_value_max: return 0x7fffffff;
    case processors_configured:
    case processors_online: return processor_count();
    case physical_pages: return page_count(false);
    case available_pages: return page_count(true);
    case zero: return 0;
    case delaytimer_max: return 0x7fffffff;
    case minimum_signal_stack: {
      unsigned long v = auxv_minimum_signal_stack();
      // The kernel's figure can only raise the answer: 0 or 3000 gives 6144, while 10000 is
      // returned as it is.
      return v >= minimum_signal_stack_floor ? (long)v : minimum_signal_stack_floor;
    }
    case signal_stack: {
      unsigned long v = auxv_minimum_signal_stack();
      // Stays 6144 above the minimum_signal_stack answer in both cases: 3000 gives 12288 against
      // 6144, and 10000 gives 16144 against 10000.
      return v < minimum_signal_stack_floor ? 12288 : (long)v + minimum_signal_stack_floor;
    }
  }
  return -1;
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT long sysconf(int name) {
  // The unsigned comparison also rejects negative names, and it must come first because it guards
  // the table index.
  if ((unsigned)name >= (unsigned)sysconf_names || table.entry[name] == unsupported) return finish_syscall(-EINVAL);
  i16 e = table.entry[name];
  // A stored -1 is returned without touching errno, which is how a caller tells "no limit" from an
  // unsupported name.
  if (e >= -1) return e;
  if (e < -256) {
    struct rlimit limit;
    // Process 0 is the caller, and the null new limit makes this a pure read, so the answer
    // follows later changes to the limit.
    if (raw_syscall(SYS_prlimit64, 0, e & 0x3fff, nullptr, &limit) < 0) return -1;
    if (limit.rlim_cur == RLIM_INFINITY) return -1;
    return limit.rlim_cur > (rlim_t)__LONG_MAX__ ? __LONG_MAX__ : (long)limit.rlim_cur;
  }
  return compute((computed)(e & 0xff));
}
