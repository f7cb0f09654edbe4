// The traditional resolver calls: res_mkquery, res_send, res_query (also as res_search: no search
// list is applied), res_querydomain, res_init and the unused state record.
#include <netdb.h>
#include <resolv.h>
#include <string.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {
// Builds single DNS queries, sends them and sorts the replies into results and h_errno values.
// res_querydomain joins two names and calls res_query, which runs res_mkquery and then res_send.
// The state record is only handed out: the servers and limits come from the configuration file,
// read again on each res_send.
struct __res_state unused_state;
}

extern "C" {

KEST_EXPORT int res_init(void) noexcept { return 0; }

KEST_EXPORT struct __res_state *__res_state(void) noexcept { return &unused_state; }

KEST_EXPORT int res_mkquery(int op, const char *name, int cls, int type, const unsigned char *, int,
                            const unsigned char *, unsigned char *buf, int buflen) noexcept {
  u8 q[dns_query_buffer_bytes];
  int n = build_query(op, name, cls, type, q, sizeof q);
  if (n < 0 || n > buflen) return -1;
  // build_query leaves the ID bytes 0, so the ID is filled in before the message is copied out.
  put16(q, query_id_now());
  memcpy(buf, q, usize(n));
  return n;
}

KEST_EXPORT int res_send(const unsigned char *msg, int msglen, unsigned char *answer, int anslen) {
  resolver_conf conf;
  if (read_resolver_conf(&conf, nullptr, 0) < 0) return -1;
  u8 small[dns_udp_answer_bytes];
  // A short caller buffer is replaced by a 512-byte one for receiving. With anslen 100 and a
  // 300-byte reply, 100 bytes are copied but 300 is returned.
  u8 *buffer = anslen < dns_udp_answer_bytes ? small : answer;
  int size = anslen < dns_udp_answer_bytes ? dns_udp_answer_bytes : anslen;
  int length = 0;
  if (dns_send_queries(1, &msg, &msglen, &buffer, &length, size, &conf) < 0) return -1;
  if (buffer == small && length > 0) memcpy(answer, small, usize(length < anslen ? length : anslen));
  return length ? length : -1;
}

KEST_EXPORT int res_query(const char *name, int cls, int type, unsigned char *answer, int anslen) {
  u8 q[dns_query_buffer_bytes];
  int n = res_mkquery(0, name, cls, type, nullptr, 0, nullptr, q, sizeof q);
  if (n < 0) return -1;
  int r = res_send(q, n, answer, anslen);
  // The response code is in byte 3, so fewer than 4 bytes of answer cannot be judged.
  if (r < dns_header_bytes || anslen < 4) {
    h_errno = TRY_AGAIN;
    return -1;
  }
  if (response_code(answer) == 3) {
    h_errno = HOST_NOT_FOUND;
    return -1;
  }
  // Bytes 6 and 7 hold the answer count, hence the need for 8 bytes.
  if (response_code(answer) == 0 && anslen >= 8 && get16(answer + 6) == 0) {
    h_errno = NO_DATA;
    return -1;
  }
  return r;
}

KEST_ALIAS(res_query, res_search);

KEST_EXPORT int res_querydomain(const char *name, const char *domain, int cls, int type, unsigned char *answer,
                                int anslen) {
  usize nl = strnlen(name, 255), dl = strnlen(domain, 255);
  // Counts the dot: "www" and "example.org" make 15 characters. The limit of 254 leaves room for
  // the terminator in full.
  if (nl + dl + 1 > 254) return -1;
  char full[256];
  memcpy(full, name, nl);
  full[nl] = '.';
  memcpy(full + nl + 1, domain, dl);
  full[nl + dl + 1] = 0;
  return res_query(full, cls, type, answer, anslen);
}

}
