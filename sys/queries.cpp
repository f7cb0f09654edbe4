// The one-line queries: getloadavg, gethostid, getdomainname, getlogin, ctermid, getentropy.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Answers small, independent queries from sysinfo, uname, the environment, constants or the
// kernel's random source. No state passes between them.
KEST_EXPORT int getloadavg(double *loads, int n) {
  if (n < 0) return -1;
  if (n == 0) return 0;
  struct sysinfo si;
  if (sysinfo(&si) < 0) return -1;
  if (n > 3) n = 3;
  // The kernel's loads are fixed-point numbers with 16 fraction bits: 98304 becomes 1.5.
  for (int i = 0; i < n; ++i) loads[i] = (double)si.loads[i] / 65536.0;
  return n;
}

KEST_EXPORT long gethostid(void) { return 0; }

KEST_EXPORT int getdomainname(char *buf, size_t len) {
  struct utsname u;
  if (uname(&u) < 0) return -1;
  size_t n = strlen(u.domainname);
  // The terminator needs a byte too, so a 6-character name is refused with len 6 and fits with 7.
  if (n >= len) return (int)finish_syscall(-EINVAL);
  memcpy(buf, u.domainname, n + 1);
  return 0;
}

KEST_EXPORT char *getlogin(void) { return getenv("LOGNAME"); }

KEST_EXPORT char *ctermid(char *s) {
  static const char tty[] = "/dev/tty";
  if (!s) return const_cast<char *>(tty);
  return strcpy(s, tty);
}

KEST_EXPORT int getentropy(void *buffer, size_t length) {
  if (length > 256) return (int)finish_syscall(-EIO);
  int state;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  unsigned char *p = static_cast<unsigned char *>(buffer);
  long result = 0;
  while (length) {
    long r = raw_syscall(SYS_getrandom, p, length, 0);
    // A signal before any bytes arrived only repeats the request.
    if (r == -EINTR) continue;
    if (r < 0) {
      result = r;
      break;
    }
    // The kernel may deliver fewer bytes than asked, so the loop continues with the rest.
    p += r;
    length -= (size_t)r;
  }
  // Reached after success and failure alike, so the caller's cancellation state is restored either
  // way.
  pthread_setcancelstate(state, nullptr);
  return (int)finish_syscall(result);
}

}
