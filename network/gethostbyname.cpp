// gethostbyname, gethostbyname2 and their _r forms over the internal host lookup.
#include <errno.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {

// Answers host lookups by calling lookup_host and packing what it finds into one buffer, which the
// hostent then points into. gethostbyname2_r does the work and the AF_INET forms forward to it.
// The forms without a buffer argument reach it through with_growing_buffer, which keeps its heap
// block in this process-wide pointer, so a result lasts until the next such call, from whichever
// thread.
char *name2_buffer;

// The traditional functions grow one heap buffer until the _r form is satisfied.
template <typename F> struct hostent *with_growing_buffer(char **buffer, F call) {
  free(*buffer);
  *buffer = nullptr;
  // Sizes run 127, 255, 511 and so on; a retry repeats the whole lookup.
  for (usize size = 127;; size = 2 * size + 1) {
    char *b = static_cast<char *>(malloc(size));
    if (!b) {
      h_errno = NO_RECOVERY;
      return nullptr;
    }
    *buffer = b;
    // The hostent takes the first 32 bytes, its size with 64-bit pointers, and the data follows
    // it.
    struct hostent *h = reinterpret_cast<struct hostent *>(b), *result;
    int r = call(h, b + 32, size - 32, &result);
    if (r != ERANGE) return r ? nullptr : result;
    free(b);
    *buffer = nullptr;
  }
}

}  // namespace

extern "C" {

KEST_EXPORT int gethostbyname2_r(const char *name, int af, struct hostent *h, char *buf, size_t buflen,
                                 struct hostent **result, int *err) {
  *result = nullptr;
  resolved_address addresses[max_addresses];
  char canonical[canonical_name_bytes];
  int n = lookup_host(addresses, canonical, name, af, AI_CANONNAME);
  if (n < 0) {
    switch (n) {
      // A missing name is an answer, not a failure: the return value is 0, *result stays null and
      // *err holds the reason.
      case EAI_NONAME: *err = HOST_NOT_FOUND; return 0;
      case EAI_NODATA: *err = NO_DATA; return 0;
      case EAI_AGAIN: *err = TRY_AGAIN; return EAGAIN;
      case EAI_SYSTEM: *err = NO_RECOVERY; return errno;
      default: *err = NO_RECOVERY; return EBADMSG;
    }
  }
  usize length = af == AF_INET6 ? 16 : 4;
  // Aligns the pointer arrays to 8: a buffer address ending in 5 gets 3 bytes of padding.
  usize padding = -(uptr)buf & 7;
  usize canonical_length = strlen(canonical), name_length = strlen(name);
  // One IPv4 address with two 11-character names needs 2 * 12 + 22 + 34 = 80 bytes plus the
  // padding.
  usize need = padding + usize(n + 1) * (8 + length) + canonical_length + name_length + 34;
  if (buflen < need) return ERANGE;
  char **aliases = reinterpret_cast<char **>(buf + padding);
  char **list = aliases + 3;
  char *p = reinterpret_cast<char *>(list + n + 1);
  for (int i = 0; i < n; ++i) {
    list[i] = p;
    memcpy(p, addresses[i].addr, length);
    p += length;
  }
  list[n] = nullptr;
  h->h_name = p;
  memcpy(p, canonical, canonical_length + 1);
  p += canonical_length + 1;
  aliases[0] = h->h_name;
  aliases[1] = nullptr;
  aliases[2] = nullptr;
  if (strcmp(canonical, name)) {
    memcpy(p, name, name_length + 1);
    aliases[1] = p;
  }
  h->h_aliases = aliases;
  h->h_addr_list = list;
  h->h_addrtype = af;
  h->h_length = int(length);
  *result = h;
  return 0;
}

KEST_EXPORT int gethostbyname_r(const char *name, struct hostent *h, char *buf, size_t buflen,
                                struct hostent **result, int *err) {
  return gethostbyname2_r(name, AF_INET, h, buf, buflen, result, err);
}

KEST_EXPORT struct hostent *gethostbyname2(const char *name, int af) {
  return with_growing_buffer(&name2_buffer, [&](struct hostent *h, char *b, usize n, struct hostent **r) {
    return gethostbyname2_r(name, af, h, b, n, r, &h_errno);
  });
}

KEST_EXPORT struct hostent *gethostbyname(const char *name) { return gethostbyname2(name, AF_INET); }

}
