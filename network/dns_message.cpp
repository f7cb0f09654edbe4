// DNS messages (RFC 1035): building queries, domain-name compression and expansion, walking the
// answer section, and the record-by-record parser behind the ns_ interface.
//
// Everything here reads messages that come from the network: every length and every pointer is
// checked against the end of the message before it is followed, and name expansion takes a
// bounded number of steps, so a compression loop ends with a failure.
#include "network/network.h"

namespace kest {

namespace {

usize bounded_length(const char *s, usize max) {
  usize n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

}  // namespace

int build_query(int op, const char *name, int cls, int type, u8 *buf, int buflen) {
  int l = int(bounded_length(name, 255));
  if (l && name[l - 1] == '.') --l;
  if (l && name[l - 1] == '.') return -1;
  int n = 17 + l + (l > 0);
  if (l > 253 || buflen < n || unsigned(op) > 15 || unsigned(cls) > 255 || unsigned(type) > 255) return -1;
  u8 q[dns_query_buffer_bytes] = {};
  q[2] = u8(op * 8 + 1);  // opcode and recursion desired
  q[3] = 0x20;            // authentic data
  q[5] = 1;               // one question
  __builtin_memcpy(q + 13, name, usize(l));
  // Each dot (and the end) closes a label whose length goes in front of it.
  if (l) {
    int start = 12;
    for (int j = 13; j <= 13 + l; ++j) {
      if (j < 13 + l && q[j] != '.') continue;
      int length = j - start - 1;
      if (length < 1 || length > 63) return -1;
      q[start] = u8(length);
      start = j;
    }
    q[13 + l] = 0;
  }
  q[n - 3] = u8(type);
  q[n - 1] = u8(cls);
  __builtin_memcpy(buf, q, usize(n));
  return n;
}

int expand_name(const u8 *msg, const u8 *eom, const u8 *src, char *dst, int space) {
  if (src < msg || src >= eom || space <= 0) return -1;
  char *d = dst, *dend = dst + (space < 254 ? space : 254);
  const u8 *p = src;
  isize consumed = -1;
  // Every step consumes at least two bytes of the message or follows a pointer; more steps than
  // half the message's length means the pointers loop.
  for (isize step = 0; step < (eom - msg + 1) / 2 + 1; ++step) {
    if (*p & 0xc0) {
      if (eom - p < 2) return -1;
      isize target = isize((p[0] & 0x3f) << 8 | p[1]);
      if (consumed < 0) consumed = p + 2 - src;
      if (target >= eom - msg) return -1;
      p = msg + target;
    } else if (*p) {
      if (d != dst) *d++ = '.';
      isize length = *p++;
      if (length >= eom - p || length >= dend - d) return -1;
      while (length--) *d++ = char(*p++);
    } else {
      *d = 0;
      if (consumed < 0) consumed = p + 1 - src;
      return int(consumed);
    }
  }
  return -1;
}

int skip_name(const u8 *s, const u8 *end) {
  const u8 *p = s;
  while (p < end) {
    if (!*p) return int(p - s + 1);
    if (*p >= 0xc0) return end - p >= 2 ? int(p - s + 2) : -1;
    if (end - p < *p + 1) return -1;
    p += *p + 1;
  }
  return -1;
}

namespace {

constexpr int max_labels = 128;

// The labels of a name already in the message (at most max_labels, following pointers relative to
// msg); 0 when the walk meets a label byte 0x40..0xBF or goes on for too long.
int stored_labels(const u8 *msg, const u8 *p, const u8 **labels) {
  int n = 0;
  for (int step = 0; step < 2 * max_labels; ++step) {
    u8 c = *p;
    if (!c) return n;
    if (c >= 0xc0) {
      p = msg + ((c & 0x3f) << 8 | p[1]);
      continue;
    }
    if (c >= 0x40 || n == max_labels) return 0;
    labels[n++] = p;
    p += c + 1;
  }
  return 0;
}

}  // namespace

int compress_name(const char *src, u8 *dst, int space, u8 **dnptrs, u8 **lastdnptr) {
  int l = int(bounded_length(src, 255));
  if (l && src[l - 1] == '.') --l;
  if (l > 253) return -1;
  if (l == 0) {
    if (space <= 0) return -1;
    *dst = 0;
    return 1;
  }
  int start[max_labels], length[max_labels], n = 0;
  for (int i = 0; i <= l;) {
    int j = i;
    while (j < l && src[j] != '.') ++j;
    if (j == i || j - i > 63) return -1;
    start[n] = i;
    length[n++] = j - i;
    i = j + 1;
  }
  // The longest suffix of whole labels that a name already in the message ends with.
  int best = 0;
  isize best_offset = 0;
  if (dnptrs && dnptrs[0]) {
    const u8 *msg = dnptrs[0];
    for (u8 **pp = dnptrs + 1; *pp && best < n; ++pp) {
      const u8 *labels[max_labels];
      int m = stored_labels(msg, *pp, labels);
      int k = 0;
      while (k < n && k < m) {
        const u8 *label = labels[m - 1 - k];
        int i = n - 1 - k;
        if (label[0] != length[i] || __builtin_memcmp(label + 1, src + start[i], usize(length[i]))) break;
        ++k;
      }
      if (k > best && labels[m - k] - msg <= 0x3fff) {
        best = k;
        best_offset = labels[m - k] - msg;
      }
    }
  }
  int out = best ? 2 : 1;
  for (int i = 0; i < n - best; ++i) out += 1 + length[i];
  if (out > space) return -1;
  u8 *d = dst;
  for (int i = 0; i < n - best; ++i) {
    *d++ = u8(length[i]);
    __builtin_memcpy(d, src + start[i], usize(length[i]));
    d += length[i];
  }
  if (best) {
    *d++ = u8(0xc0 | best_offset >> 8);
    *d++ = u8(best_offset);
  } else {
    *d++ = 0;
  }
  if (dnptrs && lastdnptr && out >= 3) {
    u8 **slot = dnptrs + 1;
    while (slot < lastdnptr && *slot) ++slot;
    if (slot + 1 < lastdnptr) {
      slot[0] = dst;
      slot[1] = nullptr;
    }
  }
  return out;
}

int dns_parse_answers(const u8 *r, int rlen, answer_callback callback, void *context) {
  if (rlen < dns_header_bytes) return -1;
  if (response_code(r)) return 0;
  const u8 *p = r + dns_header_bytes, *end = r + rlen;
  unsigned qd = get16(r + 4), an = get16(r + 6);
  while (qd--) {
    while (p < end && *p - 1u < 127) ++p;
    if (end - p < 6) return -1;
    p += *p ? 6 : 5;
  }
  while (an--) {
    while (p < end && *p - 1u < 127) ++p;
    if (end - p < 12) return -1;
    p += *p ? 2 : 1;
    int length = int(get16(p + 8));
    if (end - p < length + 10) return -1;
    if (callback(context, p[1], p + 10, length, r, rlen) < 0) return -1;
    p += 10 + length;
  }
  return 0;
}

// ---- the record parser ----

namespace {

constexpr int section_question = 0, section_none = 4;
constexpr int malformed = -1, bad_request = -2;

void enter_section(dns_parse_handle *h, int section) {
  h->section = section;
  if (section == section_none) {
    h->rrnum = -1;
    h->msg_ptr = nullptr;
  } else {
    h->rrnum = 0;
    h->msg_ptr = h->sections[section];
  }
}

}  // namespace

int dns_skip_records(const u8 *ptr, const u8 *eom, int section, int count) {
  const u8 *p = ptr;
  while (count-- > 0) {
    int r = skip_name(p, eom);
    if (r < 0) return malformed;
    p += r;
    if (eom - p < 4) return malformed;
    p += 4;
    if (section != section_question) {
      if (eom - p < 6) return malformed;
      unsigned length = get16(p + 4);
      p += 6;
      if (unsigned(eom - p) < length) return malformed;
      p += length;
    }
  }
  return int(p - ptr);
}

int dns_init_parse(const u8 *msg, int length, dns_parse_handle *h) {
  if (length < dns_header_bytes) return malformed;
  const u8 *eom = msg + length;
  h->msg = msg;
  h->eom = eom;
  h->id = u16(get16(msg));
  h->flags = u16(get16(msg + 2));
  const u8 *p = msg + dns_header_bytes;
  for (int i = 0; i < 4; ++i) {
    h->counts[i] = u16(get16(msg + 4 + 2 * i));
    h->sections[i] = nullptr;
    if (h->counts[i]) {
      h->sections[i] = p;
      int r = dns_skip_records(p, eom, i, h->counts[i]);
      if (r < 0) return malformed;
      p += r;
    }
  }
  if (p != eom) return malformed;
  enter_section(h, section_none);
  return 0;
}

int dns_parse_record(dns_parse_handle *h, int section, int rrnum, dns_record *rr) {
  if (section < 0 || section >= section_none) return bad_request;
  if (section != h->section) enter_section(h, section);
  if (rrnum == -1) rrnum = h->rrnum;
  if (rrnum < 0 || rrnum >= h->counts[section]) return bad_request;
  if (rrnum < h->rrnum) enter_section(h, section);
  if (rrnum > h->rrnum) {
    int r = dns_skip_records(h->msg_ptr, h->eom, section, rrnum - h->rrnum);
    if (r < 0) return malformed;
    h->msg_ptr += r;
    h->rrnum = rrnum;
  }
  const u8 *p = h->msg_ptr, *eom = h->eom;
  int r = expand_name(h->msg, eom, p, rr->name, sizeof rr->name);
  if (r < 0) return malformed;
  p += r;
  if (eom - p < 4) return malformed;
  rr->type = u16(get16(p));
  rr->rr_class = u16(get16(p + 2));
  p += 4;
  if (section == section_question) {
    rr->ttl = 0;
    rr->rdlength = 0;
    rr->rdata = nullptr;
  } else {
    if (eom - p < 6) return malformed;
    rr->ttl = u32(get16(p)) << 16 | get16(p + 2);
    rr->rdlength = u16(get16(p + 4));
    p += 6;
    if (eom - p < rr->rdlength) return malformed;
    rr->rdata = p;
    p += rr->rdlength;
  }
  h->msg_ptr = p;
  if (++h->rrnum >= h->counts[section]) enter_section(h, section + 1);
  return 0;
}

}  // namespace kest
