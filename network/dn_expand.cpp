// Domain-name compression and expansion for programs: dn_expand, ns_name_uncompress, dn_skipname
// and dn_comp.
#include <arpa/nameser.h>
#include <errno.h>
#include <resolv.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Gives programs the C entry points to the name routines that work on raw DNS messages. Each
// wrapper forwards its arguments and returns the byte count or -1.
KEST_EXPORT int dn_expand(const unsigned char *msg, const unsigned char *eom, const unsigned char *src, char *dst,
                          int space) noexcept {
  return expand_name(msg, eom, src, dst, space);
}

KEST_EXPORT int ns_name_uncompress(const unsigned char *msg, const unsigned char *eom, const unsigned char *src,
                                   char *dst, size_t space) noexcept {
  // The destination size is an int further down, so a larger size_t is capped instead of turning
  // negative.
  int r = expand_name(msg, eom, src, dst, space > 0x7fffffff ? 0x7fffffff : int(space));
  // Called for its effect on errno; the return value stays the negative r.
  if (r < 0) finish_syscall(-EMSGSIZE);
  return r;
}

KEST_EXPORT int dn_skipname(const unsigned char *s, const unsigned char *end) noexcept { return skip_name(s, end); }

KEST_EXPORT int dn_comp(const char *src, unsigned char *dst, int space, unsigned char **dnptrs,
                        unsigned char **lastdnptr) noexcept {
  return compress_name(src, dst, space, dnptrs, lastdnptr);
}

}
