// libFuzzer target for the parsers of DNS answers: name expansion from every position, the answer
// walker with the lookups' own record handling, and the ns_ record parser over every section.
// The first input byte chooses the output space for name expansion.
#include <cstdlib>
#include <cstring>

#include "network/network.h"

using namespace kest;

namespace {

int touch_record(void *, int type, const u8 *data, int length, const u8 *message, int message_length) {
  volatile u8 sink = 0;
  for (int i = 0; i < length; ++i) sink = sink + data[i];
  if (type == 5 || type == 12) {
    char name[256];
    expand_name(message, message + message_length, data, name, sizeof name);
  }
  return type == 99 ? -1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8 *data, size_t size) {
  if (size < 1) return 0;
  int space = data[0] + 1;
  const u8 *m = data + 1;
  usize n = size - 1;
  if (n == 0) return 0;
  char *out = static_cast<char *>(std::malloc(usize(space)));
  for (usize at = 0; at < n && at < 64; ++at) {
    int r = expand_name(m, m + n, m + at, out, space);
    if (r >= 0 && std::strlen(out) >= usize(space)) std::abort();
    skip_name(m + at, m + n);
  }
  std::free(out);
  dns_parse_answers(m, int(n), touch_record, nullptr);
  dns_parse_handle h;
  if (dns_init_parse(m, int(n), &h) == 0) {
    dns_record rr;
    for (int s = 0; s < 4; ++s)
      for (int i = 0; i < h.counts[s] && i < 256; ++i)
        if (dns_parse_record(&h, s, i, &rr) == 0 && rr.rdata && rr.rdata + rr.rdlength > m + n) std::abort();
    dns_parse_record(&h, 1, -1, &rr);
    dns_parse_record(&h, 0, 0, &rr);
  }
  return 0;
}
