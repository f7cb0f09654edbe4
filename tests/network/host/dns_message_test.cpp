// DNS messages: query building, name expansion against hostile pointers and lengths, skipping,
// compression with earlier names, the answer walker and the record parser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/network.h"

using namespace kest;

namespace {

using bytes = std::vector<u8>;

// Builds DNS messages in byte vectors and runs the query builder, name functions and both answer
// parsers over them, with valid and damaged input. Responses start as a real query that is then
// marked as an answer and extended record by record, so the builder under test also supplies the
// parsers' input. Names in a message may refer to earlier offsets, which is why most calls receive
// the start and end of the whole message as well as a position. Expected lengths and offsets
// follow from the layout of a 12-byte header, the question and then the records.
std::string expand(const bytes &m, size_t at, int space = 256, int *consumed = nullptr) {
  char out[256];
  int r = expand_name(m.data(), m.data() + m.size(), m.data() + at, out, space);
  if (consumed) *consumed = r;
  return r < 0 ? "fail" : out;
}

// A response to `name` type `type` with the given answer records (owner compressed to the question).
struct answer_builder {
  bytes m;
  // Sets the response bit in the copied query and replaces the fourth header byte altogether, so
  // the response code stands there without the query's flag.
  explicit answer_builder(const char *name, int type, int rcode = 0) {
    u8 q[300];
    int n = build_query(0, name, 1, type, q, sizeof q);
    m.assign(q, q + n);
    m[2] |= 0x80;
    m[3] = u8(rcode);
  }
  // Appends a 12-byte record head and the data. The owner points to offset 12, the TTL bytes 0, 0,
  // 1, 0 mean 256, and the answer count in the header is raised to match. Pointers inside rdata
  // must be offsets from the start of the message.
  void add(int type, const bytes &rdata) {
    m.insert(m.end(), {0xc0, 12, 0, u8(type), 0, 1, 0, 0, 1, 0, u8(rdata.size() >> 8), u8(rdata.size())});
    m.insert(m.end(), rdata.begin(), rdata.end());
    put16(m.data() + 6, get16(m.data() + 6) + 1);
  }
};

}  // namespace

TEST(Query, Layout) {
  u8 a[300], b[300];
  int n = build_query(0, "www.example.com", 1, 28, a, sizeof a);
  // 17 is the header, the root byte and 4 bytes of type and class. The name adds its 15
  // characters, whose dots become length bytes, and one more length byte in front.
  ASSERT_EQ(n, 17 + 15 + 1);
  // Recursion desired; the 0x20 in the next byte is the authentic data bit.
  EXPECT_EQ(a[2], 0x01);
  EXPECT_EQ(a[3], 0x20);
  EXPECT_EQ(get16(a + 4), 1u);
  const u8 name[] = {3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 3, 'c', 'o', 'm', 0};
  EXPECT_EQ(0, memcmp(a + 12, name, sizeof name));
  EXPECT_EQ(get16(a + 29), 28u);
  EXPECT_EQ(get16(a + 31), 1u);
  EXPECT_EQ(build_query(0, "www.example.com.", 1, 28, b, sizeof b), n);
  EXPECT_EQ(0, memcmp(a, b, usize(n)));
  EXPECT_EQ(build_query(0, "", 1, 1, b, sizeof b), 17);
  EXPECT_EQ(build_query(0, ".", 1, 1, b, sizeof b), 17);
}

TEST(Query, Rejects) {
  u8 q[300];
  std::string label63(63, 'a'), label64(64, 'a');
  EXPECT_GT(build_query(0, (label63 + ".x").c_str(), 1, 1, q, sizeof q), 0);
  EXPECT_EQ(build_query(0, (label64 + ".x").c_str(), 1, 1, q, sizeof q), -1);
  EXPECT_EQ(build_query(0, "a..b", 1, 1, q, sizeof q), -1);
  EXPECT_EQ(build_query(0, ".a", 1, 1, q, sizeof q), -1);
  // One trailing dot is accepted, but a second one leaves an empty label.
  EXPECT_EQ(build_query(0, "a..", 1, 1, q, sizeof q), -1);
  EXPECT_EQ(build_query(0, "a", 1, 257, q, sizeof q), -1);
  EXPECT_EQ(build_query(0, "a", 256, 1, q, sizeof q), -1);
  // The opcode has four bits in the header, so 15 is the largest.
  EXPECT_EQ(build_query(16, "a", 1, 1, q, sizeof q), -1);
  // "abc" takes 12 + 5 + 4 = 21 bytes, one more than offered.
  EXPECT_EQ(build_query(0, "abc", 1, 1, q, 20), -1);
  std::string long_name;
  while (long_name.size() < 254) long_name += "abcdefg.";
  // 254 characters without a final dot are one over the limit. The message would need 272 bytes
  // and q has 300, so the refusal comes from the name's length and not from the buffer.
  long_name.resize(254);
  EXPECT_EQ(build_query(0, long_name.c_str(), 1, 1, q, sizeof q), -1);
}

TEST(Expand, PointersAndLoops) {
  // 0: "\3foo\0", 5: "\3bar" + pointer to 0, 11: pointer to itself, 13: pointer to 15, 15: pointer to 13.
  bytes m = {3, 'f', 'o', 'o', 0, 3, 'b', 'a', 'r', 0xc0, 0, 0xc0, 11, 0xc0, 15, 0xc0, 13};
  int consumed;
  EXPECT_EQ(expand(m, 0, 256, &consumed), "foo");
  EXPECT_EQ(consumed, 5);
  EXPECT_EQ(expand(m, 5, 256, &consumed), "bar.foo");
  // Consumed bytes stop at the first pointer: four for "bar" and two for the pointer itself,
  // whatever the target's length.
  EXPECT_EQ(consumed, 6);
  EXPECT_EQ(expand(m, 11), "fail");
  EXPECT_EQ(expand(m, 13), "fail");
  EXPECT_EQ(expand(m, 5, 7), "fail");  // "bar.foo" needs 8 bytes
  EXPECT_EQ(expand(m, 5, 8), "bar.foo");
  // The label claims five bytes and two are left. The cases after it point outside the message,
  // cut a pointer in half and omit the root byte.
  bytes past_end = {5, 'a', 'b'};
  EXPECT_EQ(expand(past_end, 0), "fail");
  bytes pointer_out = {0xc0, 10};
  EXPECT_EQ(expand(pointer_out, 0), "fail");
  bytes half_pointer = {1, 'a', 0xc0};
  EXPECT_EQ(expand(half_pointer, 0), "fail");
  bytes no_end = {1, 'a', 1, 'b'};
  EXPECT_EQ(expand(no_end, 0), "fail");
  char out[8];
  EXPECT_EQ(expand_name(m.data(), m.data() + m.size(), m.data() + m.size(), out, 8), -1);
  EXPECT_EQ(expand_name(m.data(), m.data() + m.size(), m.data(), out, 0), -1);
}

// Five labels of 63 make 319 characters. The buffer would hold them, so the failure shows a limit
// that does not depend on the space given.
TEST(Expand, OutputLimitedTo254) {
  bytes m;
  for (int i = 0; i < 5; ++i) {
    m.push_back(63);
    m.insert(m.end(), 63, 'x');
  }
  m.push_back(0);
  char out[1025];
  EXPECT_EQ(expand_name(m.data(), m.data() + m.size(), m.data(), out, sizeof out), -1);
}

TEST(Skip, Names) {
  bytes m = {3, 'f', 'o', 'o', 0, 1, 'a', 0xc0, 0};
  EXPECT_EQ(skip_name(m.data(), m.data() + m.size()), 5);
  EXPECT_EQ(skip_name(m.data() + 5, m.data() + m.size()), 4);
  // The end falls between the two bytes of the pointer.
  EXPECT_EQ(skip_name(m.data() + 5, m.data() + 8), -1);
  EXPECT_EQ(skip_name(m.data(), m.data() + 3), -1);
}

TEST(Compress, ReusesSuffixes) {
  u8 msg[512] = {};
  // The first entry is the message start, from which pointer offsets are counted; the null ends
  // the list of known names, and last marks the end of the array.
  u8 *dnptrs[8] = {msg, nullptr};
  u8 **last = dnptrs + 8;
  u8 *p = msg + 12;
  int n = compress_name("www.example.com", p, 100, dnptrs, last);
  ASSERT_EQ(n, 17);
  // A name that was written out is added to the list, which lets the next call refer to its
  // suffixes.
  EXPECT_EQ(dnptrs[1], p);
  p += n;
  int m = compress_name("mail.example.com.", p, 100, dnptrs, last);
  ASSERT_EQ(m, 7);  // "\4mail" and a pointer to "example.com"
  EXPECT_EQ(p[5], 0xc0);
  // "example.com" begins after the header and "\3www": 12 + 4 = 16.
  EXPECT_EQ(p[6], 16);
  p += m;
  int k = compress_name("www.example.com", p, 100, dnptrs, last);
  ASSERT_EQ(k, 2);  // whole name
  const u8 *eom = p + k;
  char out[256];
  EXPECT_GT(expand_name(msg, eom, msg + 12 + 17, out, sizeof out), 0);
  EXPECT_STREQ(out, "mail.example.com");
  EXPECT_GT(expand_name(msg, eom, p, out, sizeof out), 0);
  EXPECT_STREQ(out, "www.example.com");
  // "WWW" is written out in 4 bytes, then 2 bytes point to the suffix.
  EXPECT_EQ(compress_name("WWW.example.com", p, 100, dnptrs, last), 6);  // case-sensitive: only the suffix
  EXPECT_EQ(compress_name("", p, 1, nullptr, nullptr), 1);
  EXPECT_EQ(compress_name(".", p, 1, nullptr, nullptr), 1);
  EXPECT_EQ(compress_name("a..b", p, 100, nullptr, nullptr), -1);
  EXPECT_EQ(compress_name("abc", p, 4, nullptr, nullptr), -1);
  EXPECT_EQ(compress_name("abc", p, 5, nullptr, nullptr), 5);
}

namespace {

struct collected {
  std::vector<int> types;
  std::vector<bytes> data;
};

// Copies type and data of each record, so they can be compared once the walk is over.
int collect(void *c, int type, const u8 *data, int length, const u8 *, int) {
  auto *k = static_cast<collected *>(c);
  k->types.push_back(type);
  k->data.emplace_back(data, data + length);
  return 0;
}

}  // namespace

TEST(Answers, WalksRecords) {
  answer_builder a("a.example", 1);
  // Offset 14 is the "example" label of the question, so the CNAME target reads b.example.
  a.add(5, {1, 'b', 0xc0, 14});
  a.add(1, {10, 0, 0, 1});
  a.add(1, {10, 0, 0, 2});
  collected c;
  ASSERT_EQ(dns_parse_answers(a.m.data(), int(a.m.size()), collect, &c), 0);
  ASSERT_EQ(c.types.size(), 3u);
  EXPECT_EQ(c.types[0], 5);
  EXPECT_EQ(c.data[2], (bytes{10, 0, 0, 2}));
  // Every shorter cut of the message fails without reading past it.
  for (size_t cut = 12; cut < a.m.size(); ++cut) {
    // Each cut gets its own allocation, so the sanitizers can notice a read beyond it.
    std::vector<u8> part(a.m.begin(), a.m.begin() + long(cut));
    collected d;
    EXPECT_EQ(dns_parse_answers(part.data(), int(part.size()), collect, &d), -1) << cut;
  }
  // With response code 3 the walk succeeds but delivers no records, although three are present.
  a.m[3] = 3;
  collected e;
  EXPECT_EQ(dns_parse_answers(a.m.data(), int(a.m.size()), collect, &e), 0);
  EXPECT_TRUE(e.types.empty());
  // An answer count far beyond the records present.
  a.m[3] = 0;
  put16(a.m.data() + 6, 65535);
  EXPECT_EQ(dns_parse_answers(a.m.data(), int(a.m.size()), collect, &e), -1);
}

TEST(Parser, RecordsBySectionAndNumber) {
  answer_builder a("a.example", 1);
  a.add(1, {10, 0, 0, 1});
  a.add(1, {10, 0, 0, 2});
  a.add(1, {10, 0, 0, 3});
  dns_parse_handle h;
  ASSERT_EQ(dns_init_parse(a.m.data(), int(a.m.size()), &h), 0);
  EXPECT_EQ(h.counts[0], 1);
  EXPECT_EQ(h.counts[1], 3);
  dns_record rr;
  ASSERT_EQ(dns_parse_record(&h, 0, 0, &rr), 0);
  EXPECT_STREQ(rr.name, "a.example");
  // An entry of the question section has no data, so the pointer is null.
  EXPECT_EQ(rr.rdata, nullptr);
  ASSERT_EQ(dns_parse_record(&h, 1, 2, &rr), 0);
  EXPECT_EQ(rr.rdata[3], 3);
  EXPECT_EQ(rr.ttl, 256u);
  EXPECT_EQ(h.section, 2);  // moved on after the last record of the section
  ASSERT_EQ(dns_parse_record(&h, 1, 0, &rr), 0);
  EXPECT_EQ(rr.rdata[3], 1);
  // -1 asks for the record after the last one read. Record 0 came just before, so this is record
  // 1.
  ASSERT_EQ(dns_parse_record(&h, 1, -1, &rr), 0);
  EXPECT_EQ(rr.rdata[3], 2);
  EXPECT_EQ(dns_parse_record(&h, 1, 3, &rr), -2);
  EXPECT_EQ(dns_parse_record(&h, 4, 0, &rr), -2);
  EXPECT_EQ(dns_parse_record(&h, 2, 0, &rr), -2);  // empty section
  bytes longer = a.m;
  // The counts must account for the whole message: one extra byte is refused, as is one byte too
  // few.
  longer.push_back(0);
  EXPECT_EQ(dns_init_parse(longer.data(), int(longer.size()), &h), -1);
  EXPECT_EQ(dns_init_parse(a.m.data(), 11, &h), -1);
  EXPECT_EQ(dns_init_parse(a.m.data(), int(a.m.size()) - 1, &h), -1);
  // One question is an 11-byte name and 4 bytes of type and class.
  EXPECT_EQ(dns_skip_records(a.m.data() + 12, a.m.data() + a.m.size(), 0, 1), 15);
}
