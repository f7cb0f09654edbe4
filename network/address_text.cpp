// Text forms of IPv4 and IPv6 addresses: the cores of inet_pton, inet_aton and inet_ntop.
#include "network/network.h"

namespace kest {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One number the way strtoul reads it in base 0, starting at a decimal digit: 0x for hexadecimal,
// a leading 0 for octal. Saturates instead of wrapping; returns the end.
const char *scan_base0(const char *p, u64 *value) {
  u64 v = 0;
  unsigned base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_value(p[2]) >= 0) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  for (;; ++p) {
    int d = hex_value(*p);
    if (d < 0 || unsigned(d) >= base) break;
    // Saturates at the largest value, which every caller rejects.
    if (__builtin_mul_overflow(v, base, &v) || __builtin_add_overflow(v, unsigned(d), &v)) v = ~u64(0);
  }
  *value = v;
  return p;
}

}  // namespace

bool parse_ipv4_strict(const char *s, u8 out[4]) {
  for (int part = 0; part < 4; ++part) {
    if (part) {
      if (*s != '.') return false;
      ++s;
    }
    int n = 0;
    unsigned v = 0;
    while (n < 3 && is_digit(s[n])) v = v * 10 + unsigned(s[n++] - '0');
    if (n == 0 || is_digit(s[n]) || (n > 1 && s[0] == '0') || v > 255) return false;
    out[part] = u8(v);
    s += n;
  }
  return *s == 0;
}

bool parse_ipv4_loose(const char *s, u8 out[4]) {
  u64 part[4];
  int n = 0;
  for (;;) {
    if (n == 4 || !is_digit(*s)) return false;
    s = scan_base0(s, &part[n++]);
    if (*s == 0) break;
    if (*s != '.') return false;
    ++s;
  }
  // The last part fills the bytes the earlier ones leave.
  for (int i = 0; i < n - 1; ++i)
    if (part[i] > 255) return false;
  unsigned last_bytes = unsigned(5 - n);
  if (part[n - 1] >> (8 * last_bytes)) return false;
  u32 v = u32(part[n - 1]);
  for (int i = 0; i < n - 1; ++i) v |= u32(part[i]) << (8 * (3 - i));
  out[0] = u8(v >> 24);
  out[1] = u8(v >> 16);
  out[2] = u8(v >> 8);
  out[3] = u8(v);
  return true;
}

bool parse_ipv6(const char *s, u8 out[16]) {
  u16 group[8];
  int n = 0;
  int gap = -1;  // index of the group where "::" stands
  const char *p = s;
  if (p[0] == ':') {
    if (p[1] != ':') return false;
    gap = 0;
    p += 2;
  }
  while (*p) {
    int d = 0;
    unsigned v = 0;
    while (d < 4 && hex_value(p[d]) >= 0) v = v * 16 + unsigned(hex_value(p[d++]));
    if (d == 0) return false;
    if (p[d] == '.') {
      // A dotted IPv4 address in place of the last two groups.
      if (gap < 0 ? n != 6 : n > 6) return false;
      u8 b[4];
      if (!parse_ipv4_strict(p, b)) return false;
      group[n++] = u16(b[0] << 8 | b[1]);
      group[n++] = u16(b[2] << 8 | b[3]);
      break;
    }
    if (hex_value(p[d]) >= 0 || n == 8) return false;
    group[n++] = u16(v);
    p += d;
    if (!*p) break;
    if (*p++ != ':') return false;
    if (*p == ':') {
      if (gap >= 0) return false;
      gap = n;
      ++p;
    } else if (!*p) {
      return false;  // a trailing single ':'
    }
  }
  if (gap < 0 ? n != 8 : n > 7) return false;
  int zeros = 8 - n;
  int k = 0;
  for (int i = 0; i < 8; ++i) {
    u16 v;
    if (gap >= 0 && i >= gap && i < gap + zeros)
      v = 0;
    else
      v = group[k++];
    out[2 * i] = u8(v >> 8);
    out[2 * i + 1] = u8(v);
  }
  return true;
}

usize format_decimal(u64 v, char *out) {
  char tmp[24];
  usize n = 0;
  do tmp[n++] = char('0' + v % 10);
  while (v /= 10);
  for (usize i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  out[n] = 0;
  return n;
}

usize format_ipv4(const u8 in[4], char *out) {
  usize n = 0;
  for (int i = 0; i < 4; ++i) {
    if (i) out[n++] = '.';
    n += format_decimal(in[i], out + n);
  }
  return n;
}

usize format_ipv6(const u8 in[16], char *out) {
  static constexpr char digits[] = "0123456789abcdef";
  usize n = 0;
  bool mapped = is_v4_mapped(in);
  int groups = mapped ? 6 : 8;
  for (int g = 0; g < groups; ++g) {
    if (g) out[n++] = ':';
    unsigned v = get16(in + 2 * g);
    int shift = 12;
    while (shift > 0 && !(v >> shift)) shift -= 4;
    for (; shift >= 0; shift -= 4) out[n++] = digits[(v >> shift) & 15];
  }
  if (mapped) {
    out[n++] = ':';
    n += format_ipv4(in + 12, out + n);
  }
  out[n] = 0;
  // The first longest run of ':' and '0' that begins at the start or at a ':' becomes "::" when it
  // is longer than 3 characters; groups have no leading zeros, so a run covers whole zero groups
  // and a single zero group (":0:") is never compressed.
  usize best = 0, best_length = 2;
  for (usize i = 0; i < n; ++i) {
    if (i && out[i] != ':') continue;
    usize j = i;
    while (out[j] == ':' || out[j] == '0') ++j;
    if (j - i > best_length) {
      best = i;
      best_length = j - i;
    }
  }
  if (best_length > 3) {
    out[best] = ':';
    out[best + 1] = ':';
    usize from = best + best_length, to = best + 2;
    while ((out[to++] = out[from++])) {}
    n -= best_length - 2;
  }
  return n;
}

}  // namespace kest
