/*
 * Builds a descriptor's /proc path by hand, collecting the digits lowest first and copying them
 * out in reverse.
 */
#include "sys/descriptor_path.h"

namespace kest {

char *descriptor_path(char *buf, int fd) {
  static constexpr char prefix[] = "/proc/self/fd/";
  int n = 0;
  for (; prefix[n]; ++n) buf[n] = prefix[n];
  unsigned u = fd;
  if (fd < 0) {
    buf[n++] = '-';
    // Unsigned negation stays defined for INT_MIN, giving 2147483648.
    u = 0U - (unsigned)fd;
  }
  char digits[12];
  int k = 0;
  do digits[k++] = (char)('0' + u % 10);
  while (u /= 10);
  while (k) buf[n++] = digits[--k];
  buf[n] = 0;
  return buf;
}

}  // namespace kest
