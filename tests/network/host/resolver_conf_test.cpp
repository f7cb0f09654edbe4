// Resolver configuration lines: servers, scope suffixes, the search list and the option limits;
// numeric host literals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "network/network.h"

using namespace kest;

namespace {

unsigned fake_index(const char *name) { return std::strcmp(name, "eth0") ? 0 : 7; }

resolver_conf read_lines(std::initializer_list<const char *> lines, char *search = nullptr, usize size = 0) {
  resolver_conf c;
  default_resolver_conf(&c);
  // The buffer starts out empty, so a search line that is not stored leaves "" to compare.
  if (search) *search = 0;
  for (const char *l : lines) apply_resolver_conf_line(&c, l, search, size, fake_index);
  return c;
}

}  // namespace

TEST(Conf, Defaults) {
  resolver_conf c = read_lines({});
  EXPECT_EQ(c.ns_count, 0u);
  EXPECT_EQ(c.attempts, 2u);
  EXPECT_EQ(c.ndots, 1u);
  EXPECT_EQ(c.timeout, 5u);
}

// Values are capped at 15, 10 and 60, and 0 is accepted for timeout and attempts. A value without
// digits keeps the default. Options are found anywhere in the line, so "xndots:4" sets ndots, but
// the keyword must be followed by white space.
TEST(Conf, OptionLimits) {
  struct {
    const char *line;
    unsigned ndots, attempts, timeout;
  } cases[] = {
      {"options ndots:99 attempts:12 timeout:100\n", 15, 10, 60},
      {"options ndots:3 attempts:1 timeout:2\n", 3, 1, 2},
      {"options\tndots:x attempts:- timeout:\n", 1, 2, 5},
      {"options timeout:0 attempts:0\n", 1, 0, 0},
      {"optionsndots:4\n", 1, 2, 5},
      {"options rotate ndots:99999999999999999999\n", 15, 2, 5},
      {"options edns0 xndots:4\n", 4, 2, 5},
  };
  for (auto &k : cases) {
    resolver_conf c = read_lines({k.line});
    EXPECT_EQ(c.ndots, k.ndots) << k.line;
    EXPECT_EQ(c.attempts, k.attempts) << k.line;
    EXPECT_EQ(c.timeout, k.timeout) << k.line;
  }
}

TEST(Conf, Servers) {
  resolver_conf c = read_lines({"nameserver 10.1\n", "nameserver   fe80::1%eth0  # x\n", "nameserver bogus\n",
                                "nameserver ::1\n", "nameserver 192.0.2.9\n", "nameserver\t10.0.0.9"});
  // Three slots exist. The bogus line uses none, so 10.1, fe80::1 and ::1 fill them and the last
  // two lines are dropped.
  ASSERT_EQ(c.ns_count, 3u);
  EXPECT_EQ(c.ns[0].family, family_inet);
  EXPECT_EQ(0, std::memcmp(c.ns[0].addr, "\x0a\x00\x00\x01", 4));
  EXPECT_EQ(c.ns[1].family, family_inet6);
  EXPECT_EQ(c.ns[1].scope_id, 7u);
  EXPECT_EQ(c.ns[2].addr[15], 1);
  // Refused in turn: an unknown interface, a keyword with no blank after it, and an interface name
  // on a global address.
  resolver_conf d = read_lines({"nameserver fe80::1%eth9\n", "nameserverx 10.0.0.1\n", "nameserver 2001:db8::1%eth0\n"});
  EXPECT_EQ(d.ns_count, 0u);
}

TEST(Conf, SearchList) {
  char search[16];
  read_lines({"search a.example b.example\n"}, search, sizeof search);
  // The list with its newline has 20 characters and the buffer 16 bytes.
  EXPECT_STREQ(search, "");  // the rest of the line does not fit: not copied at all
  read_lines({"search  \t a.example\n"}, search, sizeof search);
  EXPECT_STREQ(search, "a.example\n");
}

TEST(Conf, SearchListReplacedAndBounded) {
  char search[32];
  read_lines({"search a.example b.example\n", "domain c.example\n"}, search, sizeof search);
  EXPECT_STREQ(search, "c.example\n");
  // The second list has 33 characters with its newline, too many for 32 bytes, so the earlier list
  // stays.
  read_lines({"search a.example b.example\n", "search this-one-is-far-too-long.example\n"}, search, sizeof search);
  EXPECT_STREQ(search, "a.example b.example\n");
}

// 1 means parsed, 0 means not a numeric literal, and an error code means a literal that cannot be
// used: wrong family or bad scope. Interface names work for link-local addresses, including
// ff02::, while a numeric scope is taken on global ones too, up to 2^32 - 1.
TEST(Numeric, Literals) {
  struct {
    const char *text;
    int family, result;
    u32 scope;
  } cases[] = {
      {"127.1", 0, 1, 0},           {"127.1", family_inet6, eai_nodata, 0},
      {"::1", family_inet, eai_nodata, 0}, {"::1", 0, 1, 0},
      {"fe80::1%eth0", 0, 1, 7},    {"fe80::1%2", 0, 1, 2},
      {"2001:db8::1%5", 0, 1, 5},   {"2001:db8::1%eth0", 0, eai_noname, 0},
      {"ff02::1%eth0", 0, 1, 7},    {"ff05::1%eth0", 0, eai_noname, 0},
      {"fe80::1%4294967295", 0, 1, 0xffffffffu}, {"fe80::1%4294967296", 0, eai_noname, 0},
      {"fe80::1%", 0, eai_noname, 0}, {"fe80::1%nope", 0, eai_noname, 0},
      {"host.example", 0, 0, 0},    {"1.2.3.4%1", 0, 0, 0},
  };
  for (auto &k : cases) {
    resolved_address a;
    int r = parse_numeric_address_with(&a, k.text, k.family, fake_index);
    EXPECT_EQ(r, k.result) << k.text;
    if (r == 1) {
      EXPECT_EQ(a.scope_id, k.scope) << k.text;
    }
  }
  // A head too long for any address counts as not numeric, giving 0 and no error.
  std::string long_head(70, '1');
  resolved_address a;
  EXPECT_EQ(parse_numeric_address_with(&a, (long_head + "%1").c_str(), 0, fake_index), 0);
}
