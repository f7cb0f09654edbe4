// sysinfo, uname, gethostname, sethostname, setdomainname, klogctl, reboot, vhangup and acct.
#include <errno.h>
#include <sys/klog.h>
#include <sys/reboot.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int sysinfo(struct sysinfo *info) { return (int)finish_syscall(raw_syscall(SYS_sysinfo, info)); }

KEST_EXPORT int uname(struct utsname *name) { return (int)finish_syscall(raw_syscall(SYS_uname, name)); }

// A name that does not fit is cut and still terminated when the buffer holds anything at all,
// and reported with ENAMETOOLONG.
KEST_EXPORT int gethostname(char *name, size_t size) {
  struct utsname u;
  long r = raw_syscall(SYS_uname, &u);
  if (r < 0) return (int)finish_syscall(r);
  size_t n = 0;
  while (n < sizeof u.nodename && u.nodename[n]) ++n;
  if (n >= size) {
    if (size) {
      for (size_t i = 0; i + 1 < size; ++i) name[i] = u.nodename[i];
      name[size - 1] = 0;
    }
    return (int)finish_syscall(-ENAMETOOLONG);
  }
  for (size_t i = 0; i < n; ++i) name[i] = u.nodename[i];
  name[n] = 0;
  return 0;
}

KEST_EXPORT int sethostname(const char *name, size_t length) {
  return (int)finish_syscall(raw_syscall(SYS_sethostname, name, length));
}

KEST_EXPORT int setdomainname(const char *name, size_t length) {
  return (int)finish_syscall(raw_syscall(SYS_setdomainname, name, length));
}

KEST_EXPORT int klogctl(int type, char *buf, int length) {
  return (int)finish_syscall(raw_syscall(SYS_syslog, type, buf, length));
}

// The two magic numbers the kernel demands before it acts.
KEST_EXPORT int reboot(int command) {
  return (int)finish_syscall(raw_syscall(SYS_reboot, 0xfee1deadU, 672274793, command));
}

KEST_EXPORT int vhangup(void) { return (int)finish_syscall(raw_syscall(SYS_vhangup)); }

KEST_EXPORT int acct(const char *path) { return (int)finish_syscall(raw_syscall(SYS_acct, path)); }

}
