// The message-parsing interface: ns_initparse, ns_skiprr, ns_parserr and the byte-order helpers.
#include <arpa/nameser.h>
#include <errno.h>
#include <stddef.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

// Gives the parser and byte-order helpers of network.h their public C names. The public handle and
// record reach the dns_ functions through reinterpret_cast, so each pair of structures must agree
// in layout; these checks stop the build when a size or a checked offset differs. ns_initparse has
// to fill the handle before ns_parserr reads records through it. Negative parser results go
// through parse_failure.
static_assert(sizeof(ns_msg) == sizeof(dns_parse_handle));
static_assert(offsetof(ns_msg, _sections) == offsetof(dns_parse_handle, sections));
static_assert(offsetof(ns_msg, _msg_ptr) == offsetof(dns_parse_handle, msg_ptr));
static_assert(sizeof(ns_rr) == sizeof(dns_record));
static_assert(offsetof(ns_rr, rdlength) == offsetof(dns_record, rdlength));
static_assert(offsetof(ns_rr, rdata) == offsetof(dns_record, rdata));

namespace {

int parse_failure(int r) { return (int)finish_syscall(r == -2 ? -ENODEV : -EMSGSIZE); }

}  // namespace

extern "C" KEST_EXPORT const struct _ns_flagdata _ns_flagdata[];
// Each entry is a mask and a right shift for the flags word: for 0x8180, {0x8000, 15} gives 1 and
// {0x000f, 0} gives 0.
const struct _ns_flagdata _ns_flagdata[16] = {
    {0x8000, 15}, {0x7800, 11}, {0x0400, 10}, {0x0200, 9}, {0x0100, 8}, {0x0080, 7}, {0x0040, 6}, {0x0020, 5},
    {0x0010, 4},  {0x000f, 0},  {0, 0},       {0, 0},      {0, 0},      {0, 0},      {0, 0},      {0, 0},
};

extern "C" {

KEST_EXPORT unsigned ns_get16(const unsigned char *p) noexcept { return get16(p); }

KEST_EXPORT unsigned long ns_get32(const unsigned char *p) noexcept {
  return (unsigned long)get16(p) << 16 | get16(p + 2);
}

KEST_EXPORT void ns_put16(unsigned v, unsigned char *p) noexcept { put16(p, v); }

// Stores the high half first, so 0x01020304 becomes the bytes 01 02 03 04; bits above the low 32
// are dropped.
KEST_EXPORT void ns_put32(unsigned long v, unsigned char *p) noexcept {
  put16(p, unsigned(v >> 16));
  put16(p + 2, unsigned(v));
}

KEST_EXPORT int ns_initparse(const unsigned char *msg, int length, ns_msg *handle) noexcept {
  int r = dns_init_parse(msg, length, reinterpret_cast<dns_parse_handle *>(handle));
  return r < 0 ? parse_failure(r) : 0;
}

KEST_EXPORT int ns_skiprr(const unsigned char *ptr, const unsigned char *eom, ns_sect section, int count) noexcept {
  int r = dns_skip_records(ptr, eom, section, count);
  // Success hands back the parser's own value here, where the other two calls return 0.
  return r < 0 ? parse_failure(r) : r;
}

KEST_EXPORT int ns_parserr(ns_msg *handle, ns_sect section, int rrnum, ns_rr *rr) noexcept {
  int r = dns_parse_record(reinterpret_cast<dns_parse_handle *>(handle), section, rrnum,
                           reinterpret_cast<dns_record *>(rr));
  return r < 0 ? parse_failure(r) : 0;
}

}
