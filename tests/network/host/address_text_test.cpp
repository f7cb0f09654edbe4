// Address text conversion: inet_pton/inet_aton parsing and inet_ntop formatting, including every
// position and length of a zero run and the IPv4-mapped and embedded forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "network/network.h"

using namespace kest;

namespace {

// Converts IPv4 and IPv6 addresses between text and bytes and compares the outcome with tables of
// expected strings. Small helpers wrap the fixed-buffer formatters so that results can be compared
// as strings. Accepted IPv4 input is formatted again, which checks parser and formatter together.
// For IPv6, one test generates its own expected text for runs of zero groups, while tables cover
// malformed input, the choice between several runs and the dotted form.
std::string v6_text(const u8 *a) {
  char out[64];
  format_ipv6(a, out);
  return out;
}

// Returns the normalized address, or the word "reject" when the parser refuses, so one table
// column can hold both outcomes.
std::string v4_of(const char *s, bool loose) {
  u8 b[4];
  if (!(loose ? parse_ipv4_loose(s, b) : parse_ipv4_strict(s, b))) return "reject";
  char out[16];
  format_ipv4(b, out);
  return out;
}

}  // namespace

// The strict parser wants exactly four decimal parts up to 255, with no leading zeros, hex, blanks
// or trailing text.
TEST(Ipv4, StrictForms) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"0.0.0.0", "0.0.0.0"}, {"255.255.255.255", "255.255.255.255"}, {"1.2.3.4", "1.2.3.4"},
      {"01.2.3.4", "reject"}, {"1.2.3", "reject"},   {"1.2.3.4.5", "reject"},   {"256.1.1.1", "reject"},
      {"1.2.3.4 ", "reject"}, {"1..2.3", "reject"},  {"1.2.3.", "reject"},      {"0x1.2.3.4", "reject"},
      {"1234.1.1.1", "reject"}, {"", "reject"},      {" 1.2.3.4", "reject"},    {"1.2.3.0004", "reject"},
  };
  for (auto &c : cases) EXPECT_EQ(v4_of(c.in, false), c.out) << c.in;
}

// One to four parts are allowed, in decimal, octal after a leading 0 or hex after 0x. The last
// part covers the remaining bytes, which sets its limit: 1.16777215 is 2^24 - 1 and fills three
// bytes, one more is refused. "08" fails because 8 is no octal digit, and values too large for 32
// bits must be refused, not wrapped.
TEST(Ipv4, TraditionalForms) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"127.1", "127.0.0.1"},        {"0x7f.1", "127.0.0.1"},         {"017.0.0.1", "15.0.0.1"},
      {"1.2.3.4.5", "reject"},       {"1.2.3.", "reject"},            {"256.1.1.1", "reject"},
      {"4294967295", "255.255.255.255"}, {"4294967296", "reject"},    {"1.16777215", "1.255.255.255"},
      {"1.16777216", "reject"},      {"1.2.65535", "1.2.255.255"},    {"1.2.65536", "reject"},
      {"0x", "reject"},              {"08", "reject"},                {"0xffffffffffffffffffff", "reject"},
      {"-1", "reject"},              {"+1", "reject"},                {"1.2.3.4x", "reject"},
      {"0", "0.0.0.0"},              {"0X10.0.0.1", "16.0.0.1"},      {"99999999999999999999999", "reject"},
  };
  for (auto &c : cases) EXPECT_EQ(v4_of(c.in, true), c.out) << c.in;
}

TEST(Ipv6, ParseEdges) {
  struct {
    const char *in;
    bool ok;
  } cases[] = {
      {"::", true},          {"::1", true},           {"1::", true},         {"::ffff:1.2.3.4", true},
      {"1:2:3:4:5:6:1.2.3.4", true}, {"1::1.2.3.4", true}, {"1:2:3:4:5:6:7:8", true}, {"ABCD:ef01::", true},
      {":1", false},         {"1:::2", false},        {"1::2::3", false},    {"12345::", false},
      {"1:2:3:4:5:6:7:8:9", false}, {"1:2:3:4:5:6:7", false}, {"1:", false}, {"1::2:", false},
      {":", false},          {"", false},             {"1:2:3:4:5:6:7::8", false}, {"1:2:3:4:5:1.2.3.4", false},
      {"1:2:3:4:5:6:7:1.2.3.4", false}, {"::1.2.3", false}, {"::01.2.3.4", false}, {"1:2:3:4:5:6::1.2.3.4", false},
      {"g::", false},        {"::1 ", false},         {"1::2:3:4:5:6:7:8", false}, {":::", false},
  };
  for (auto &c : cases) {
    u8 a[16];
    EXPECT_EQ(parse_ipv6(c.in, a), c.ok) << c.in;
  }
}

// Every single run of zero groups, at every position and of every length: compressed to "::" from
// two groups on, never for one group; the text parses back to the same bytes.
TEST(Ipv6, EveryZeroRun) {
  // All values are nonzero, so the only zero run is the one placed by the loops. Their widths of
  // one to four digits also show that leading zeros are dropped.
  static const unsigned values[8] = {0x1, 0xab, 0xabc, 0xabcd, 0x10, 0x100, 0xf000, 0x2};
  for (int start = 0; start < 8; ++start) {
    for (int length = 1; start + length <= 8; ++length) {
      u8 a[16];
      std::string expected;
      for (int g = 0; g < 8; ++g) {
        // The run from start overwrites its groups with 0; the others keep their table value,
        // stored high byte first.
        unsigned v = g >= start && g < start + length ? 0 : values[g];
        a[2 * g] = u8(v >> 8);
        a[2 * g + 1] = u8(v);
      }
      bool mapped = is_v4_mapped(a);
      if (mapped) continue;  // covered below
      for (int g = 0; g < 8; ++g) {
        bool in_run = g >= start && g < start + length;
        if (length >= 2 && in_run) {
          if (g == start) expected += "::";
          continue;
        }
        // No colon goes in front of the first group or after "::", which already ends in one. With
        // start 2 and length 3 the text becomes 1:ab::100:f000:2.
        if (!expected.empty() && expected.back() != ':') expected += ':';
        char part[8];
        std::snprintf(part, sizeof part, "%x", in_run ? 0 : values[g]);
        expected += part;
      }
      EXPECT_EQ(v6_text(a), expected) << start << "+" << length;
      u8 back[16];
      ASSERT_TRUE(parse_ipv6(expected.c_str(), back)) << expected;
      EXPECT_EQ(0, std::memcmp(a, back, 16)) << expected;
    }
  }
}

TEST(Ipv6, RunChoiceAndMixedForms) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"1:0:0:1:0:0:0:1", "1:0:0:1::1"},
      {"1:0:0:1:0:0:1:1", "1::1:0:0:1:1"},
      {"1:0:1:0:1:0:1:0", "1:0:1:0:1:0:1:0"},
      {"0:0:0:0:0:0:0:0", "::"},
      {"::ffff:1.2.3.4", "::ffff:1.2.3.4"},
      {"::ffff:0.0.0.0", "::ffff:0.0.0.0"},
      {"::ffff:255.255.255.255", "::ffff:255.255.255.255"},
      {"::1.2.3.4", "::102:304"},
      {"64:ff9b::1.2.3.4", "64:ff9b::102:304"},
      {"0:0:0:0:0:ffff:102:304", "::ffff:1.2.3.4"},
      {"fe80::1", "fe80::1"},
      {"FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {"0:0:1::", "0:0:1::"},
  };
  for (auto &c : cases) {
    u8 a[16];
    ASSERT_TRUE(parse_ipv6(c.in, a)) << c.in;
    EXPECT_EQ(v6_text(a), c.out) << c.in;
  }
  u8 longest[16];
  ASSERT_TRUE(parse_ipv6("1234:5678:9abc:def0:1234:5678:9abc:def0", longest));
  char out[64];
  // Eight groups of four digits and seven colons make 39; the terminator is not counted.
  EXPECT_EQ(format_ipv6(longest, out), 39u);
  ASSERT_TRUE(parse_ipv6("::ffff:255.255.255.255", longest));
  EXPECT_LT(format_ipv6(longest, out), 46u);
}
