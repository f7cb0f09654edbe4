// ttyname and ttyname_r: the terminal's path, read from the descriptor's /proc link and confirmed.
#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/export.h"

extern "C" {

// Builds the path of the descriptor's /proc link by hand, reads its target into the caller's
// buffer, and accepts that name only if it leads to the same device and inode as the descriptor.
// ttyname_r returns the error number itself, while ttyname stores it in errno and returns null.
// The static buffer behind ttyname is overwritten by the next call.
KEST_EXPORT int ttyname_r(int fd, char *buf, size_t len) {
  if (!isatty(fd)) return errno;
  char link[32] = "/proc/self/fd/";
  char digits[12];
  int n = 0;
  unsigned v = (unsigned)fd;
  do digits[n++] = (char)('0' + v % 10); while (v /= 10);
  int at = 14;
  while (n) link[at++] = digits[--n];
  link[at] = 0;
  ssize_t r = readlink(link, buf, len);
  if (r < 0) return errno;
  // readlink adds no terminator and cuts silently, so a full buffer counts as too small.
  if ((size_t)r >= len) return ERANGE;
  buf[r] = 0;
  struct stat named, open_file;
  if (stat(buf, &named) < 0 || fstat(fd, &open_file) < 0) return errno;
  if (named.st_dev != open_file.st_dev || named.st_ino != open_file.st_ino) return ENODEV;
  return 0;
}

KEST_EXPORT char *ttyname(int fd) {
  static char buffer[PATH_MAX];
  int e = ttyname_r(fd, buffer, sizeof buffer);
  if (e) {
    errno = e;
    return nullptr;
  }
  return buffer;
}

}
