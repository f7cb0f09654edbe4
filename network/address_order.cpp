// Destination address ordering (RFC 6724): the policy table, address scopes, the sort key and the sort.
#include <stdlib.h>

#include "network/network.h"

namespace kest {

namespace {

// Ranks destination addresses in 16-byte IPv6 form by packing the ordering rules into one integer,
// most important rule in the highest bits. Policy rows and scopes feed the key, and the sort then
// reads only the stored sort_key, so keys must be filled in first.
struct policy_row {
  u8 addr[16];
  u8 whole_bytes;  // bytes that must be equal
  u8 mask;         // applied to the byte after them
  u8 precedence;
  u8 label;
};

// Tried in order; the first match wins.
constexpr policy_row policy_table[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 15, 0xff, 50, 0},          // ::1/128
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0}, 12, 0, 35, 4},       // ::ffff:0:0/96
    {{0x20, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 0, 30, 2},        // 2002::/16
    {{0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 0, 5, 5},         // 2001::/32
    {{0xfc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0xfe, 3, 13},        // fc00::/7
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 40, 1},              // ::/0
};

// For fc00::/7 no whole bytes are compared and the mask 0xfe accepts a first byte of 0xfc or 0xfd.
const policy_row &policy_of(const u8 *a) {
  for (const policy_row &row : policy_table) {
    if (__builtin_memcmp(a, row.addr, row.whole_bytes)) continue;
    if ((a[row.whole_bytes] & row.mask) != row.addr[row.whole_bytes]) continue;
    return row;
  }
  return policy_table[5];
}

bool is_loopback_v6(const u8 *a) {
  for (int i = 0; i < 15; ++i)
    if (a[i]) return false;
  return a[15] == 1;
}

// Results stay within 0 to 15, which the 4-bit scope field of the sort key relies on.
int scope_of(const u8 *a) {
  if (a[0] == 0xff) return a[1] & 15;
  if (is_link_local_v6(a) || is_loopback_v6(a)) return 2;
  if (a[0] == 0xfe && (a[1] & 0xc0) == 0xc0) return 5;
  return 14;
}

int common_prefix_bits(const u8 *a, const u8 *b) {
  int i = 0;
  while (i < 128 && !((a[i / 8] ^ b[i / 8]) & (0x80 >> (i % 8)))) ++i;
  return i;
}

}  // namespace

// The ::ffff: prefix makes an IPv4 destination match the policy row with precedence 35 and label
// 4.
void map_to_v6(const resolved_address &a, u8 out[16]) {
  if (a.family == family_inet6) {
    __builtin_memcpy(out, a.addr, 16);
    return;
  }
  __builtin_memset(out, 0, 10);
  out[10] = out[11] = 0xff;
  __builtin_memcpy(out + 12, a.addr, 4);
}

int destination_sort_key(const u8 dest[16], bool usable, const u8 *source, int position) {
  const policy_row &d = policy_of(dest);
  int scope = scope_of(dest);
  int key = usable ? 1 << 30 : 0;
  if (usable && source) {
    if (scope_of(source) == scope) key |= 1 << 29;
    if (policy_of(source).label == d.label) key |= 1 << 28;
    // At most 128 << 8, which is bit 15, so it stays below the scope field.
    key |= common_prefix_bits(source, dest) << 8;
  }
  // The largest precedence, 50, needs six bits, so this ends at bit 25, below the label bit.
  key |= d.precedence << 20;
  key |= (15 - scope) << 16;
  // Earlier positions give larger values, so otherwise equal addresses keep their order even
  // though qsort is not stable.
  key |= max_addresses - position;
  return key;
}

namespace {

int larger_key_first(const void *a, const void *b) {
  int x = static_cast<const resolved_address *>(a)->sort_key, y = static_cast<const resolved_address *>(b)->sort_key;
  return x < y ? 1 : x > y ? -1 : 0;
}

}  // namespace

void sort_by_key(resolved_address *a, int n) { qsort(a, usize(n), sizeof *a, larger_key_first); }

}  // namespace kest
