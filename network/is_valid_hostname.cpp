// Whether a name from a file or an answer may be handed out as a host name.
#include <stdlib.h>

#include "network/network.h"

namespace kest {

bool is_valid_hostname(const char *s) {
  usize n = 0;
  while (n < 255 && s[n]) ++n;
  if (n < 1 || n > 254) return false;
  // A name must be a valid multibyte string in the current locale.
  if (mbstowcs(nullptr, s, 0) == size_t(-1)) return false;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p; ++p) {
    unsigned char c = *p;
    if (c >= 0x80 || c == '-' || c == '.' || (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'z')) continue;
    return false;
  }
  return true;
}

}  // namespace kest
