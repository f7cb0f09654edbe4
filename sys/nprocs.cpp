// get_nprocs_conf, get_nprocs, get_phys_pages, get_avphys_pages, getpagesize and getdtablesize.
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Answers questions about the size of the machine and process. The processor and memory counts
// come from sysconf, the page size from libc_globals, and the descriptor limit straight from the
// kernel.
KEST_EXPORT int get_nprocs_conf(void) { return (int)sysconf(_SC_NPROCESSORS_CONF); }
KEST_EXPORT int get_nprocs(void) { return (int)sysconf(_SC_NPROCESSORS_ONLN); }
KEST_EXPORT long get_phys_pages(void) { return sysconf(_SC_PHYS_PAGES); }
KEST_EXPORT long get_avphys_pages(void) { return sysconf(_SC_AVPHYS_PAGES); }

KEST_EXPORT int getpagesize(void) { return (int)libc_globals.page_bytes; }

KEST_EXPORT int getdtablesize(void) {
  struct rlimit limit;
  if (raw_syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit) < 0) return -1;
  // An unlimited soft limit is the largest rlim_t; a plain cast would make it -1, which reads as
  // failure, so it becomes 2147483647.
  return limit.rlim_cur > (rlim_t)__INT_MAX__ ? __INT_MAX__ : (int)limit.rlim_cur;
}

}
