// Destination ordering keys: policy precedence and labels, scopes, the usable and same-source bits,
// and the stable position term.
#include <gtest/gtest.h>

#include <cstring>

#include "network/network.h"

using namespace kest;

namespace {

// Builds sort keys for destination addresses and checks them field by field, then sorts a small
// list by such keys. A key packs its criteria from the most significant bit down, so comparing two
// integers compares usability first and list position last. Text is parsed into 16-byte addresses,
// with IPv4 in mapped form, before a key is made.
struct v6 {
  u8 a[16];
  explicit v6(const char *text) { EXPECT_TRUE(parse_ipv6(text, a)) << text; }
};

}  // namespace

TEST(Order, KeyFields) {
  v6 loop("::1"), mapped_loop("::ffff:127.0.0.1"), global("2001:db8::1"), six_to_four("2002::1"), ula("fd00::1"),
      link("fe80::1");
  int k = destination_sort_key(loop.a, true, loop.a, 0);
  EXPECT_EQ(k >> 30 & 1, 1);
  EXPECT_EQ(k >> 29 & 1, 1);
  EXPECT_EQ(k >> 28 & 1, 1);
  EXPECT_EQ(k >> 20 & 0xff, 50);
  // Scope is stored as 15 minus its value, so a narrower scope gives a larger key; loopback counts
  // as 2, like link-local.
  EXPECT_EQ(k >> 16 & 15, 15 - 2);
  EXPECT_EQ(k >> 8 & 0xff, 128);
  EXPECT_EQ(k & 0xff, 48);
  // An unusable destination leaves the bits above the precedence clear, so no mask is needed.
  EXPECT_EQ(destination_sort_key(mapped_loop.a, false, nullptr, 1) >> 20, 35);
  EXPECT_EQ(destination_sort_key(global.a, false, nullptr, 0) >> 20 & 0xff, 40);
  v6 teredo("2001::1");
  // 2001::1 and 2001:db8::1 share their first group, yet the precedences are 5 and 40: the second
  // group decides.
  EXPECT_EQ(destination_sort_key(teredo.a, false, nullptr, 0) >> 20 & 0xff, 5);
  EXPECT_EQ(destination_sort_key(six_to_four.a, false, nullptr, 0) >> 20 & 0xff, 30);
  EXPECT_EQ(destination_sort_key(ula.a, false, nullptr, 0) >> 20 & 0xff, 3);
  EXPECT_EQ(destination_sort_key(link.a, false, nullptr, 0) >> 16 & 15, 13);
  v6 other("2001:db8:8000::1");
  // The third groups are 0 and 0x8000, which differ in their first bit, so 32 bits are common.
  EXPECT_EQ(destination_sort_key(global.a, true, other.a, 0) >> 8 & 0xff, 32);
  // Usable without a known source: only the usable bit.
  EXPECT_EQ(destination_sort_key(global.a, true, nullptr, 0) >> 28, 4);
}

TEST(Order, LoopbackBeforeMappedAndStable) {
  resolved_address a[4] = {};
  a[0].family = family_inet;
  a[0].addr[0] = 127, a[0].addr[3] = 1;
  a[1].family = family_inet6;
  a[1].addr[15] = 1;
  a[2] = a[0];
  a[2].addr[3] = 2;
  a[3] = a[1];
  a[3].scope_id = 9;
  for (int i = 0; i < 4; ++i) {
    u8 d[16];
    map_to_v6(a[i], d);
    // Each address serves as its own source, so keys within a family differ only in the position
    // i. The scope id is not an input.
    a[i].sort_key = destination_sort_key(d, true, d, i);
  }
  sort_by_key(a, 4);
  EXPECT_EQ(a[0].family, family_inet6);
  EXPECT_EQ(a[0].scope_id, 0u);
  EXPECT_EQ(a[1].scope_id, 9u);
  EXPECT_EQ(a[2].addr[3], 1);
  EXPECT_EQ(a[3].addr[3], 2);
}
