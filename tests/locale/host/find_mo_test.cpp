// find_mo_translation on well-formed catalogues of both byte orders and on damaged ones: every
// truncation, every single-word corruption of the header and the tables. Under AddressSanitizer a
// read outside the catalogue fails the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "locale/locale_object.h"

using kest::find_mo_translation;

namespace {

struct entry {
  const char *original, *translation;
};

// Originals must be sorted by strcmp.
std::vector<uint8_t> build(const std::vector<entry> &entries, bool big) {
  uint32_t n = uint32_t(entries.size()), o = 28, t = o + 8 * n, s = t + 8 * n;
  std::vector<uint8_t> mo(s);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) mo[at + (big ? 3 - i : i)] = uint8_t(v >> (8 * i));
  };
  put(0, 0x950412de);
  put(8, n);
  put(12, o);
  put(16, t);
  auto add = [&](size_t table, uint32_t i, const char *text) {
    put(table + 8 * i, uint32_t(std::strlen(text)));
    put(table + 8 * i + 4, uint32_t(mo.size()));
    mo.insert(mo.end(), text, text + std::strlen(text) + 1);
  };
  for (uint32_t i = 0; i < n; ++i) add(o, i, entries[i].original);
  for (uint32_t i = 0; i < n; ++i) add(t, i, entries[i].translation);
  return mo;
}

const std::vector<entry> sample = {{"", "header"},  {"Apple", "Apfel"}, {"Bad", "Schlecht"},
                                   {"Cat", "Katze"}, {"Dog", "Hund"},   {"Egg", "Ei"},
                                   {"Fig", "Feige"}, {"\xc3\xa9t\xc3\xa9", "Sommer"}};

// Looks up in an exact-size heap copy, so that ASan sees any overrun.
const char *lookup(const std::vector<uint8_t> &mo, size_t size, const char *key) {
  auto *copy = new uint8_t[size ? size : 1];
  std::memcpy(copy, mo.data(), size);
  const char *r = find_mo_translation(copy, size, key);
  std::string keep = r ? r : "";
  delete[] copy;
  static std::string result;
  result = keep;
  return r ? result.c_str() : nullptr;
}

}  // namespace

TEST(find_mo_translation, finds_every_entry_in_both_byte_orders) {
  for (bool big : {false, true}) {
    auto mo = build(sample, big);
    for (const entry &e : sample) {
      const char *r = lookup(mo, mo.size(), e.original);
      ASSERT_NE(r, nullptr) << e.original;
      EXPECT_STREQ(r, e.translation);
    }
    EXPECT_EQ(lookup(mo, mo.size(), "Ant"), nullptr);
    EXPECT_EQ(lookup(mo, mo.size(), "Zebra"), nullptr);
    EXPECT_EQ(lookup(mo, mo.size(), "Cats"), nullptr);
  }
  // Sizes from 1 to 40 entries, every one found.
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back("key" + std::to_string(100 + i));
  for (size_t n = 1; n <= keys.size(); ++n) {
    std::vector<entry> es;
    for (size_t i = 0; i < n; ++i) es.push_back({keys[i].c_str(), keys[i].c_str()});
    auto mo = build(es, false);
    for (size_t i = 0; i < n; ++i) EXPECT_STREQ(lookup(mo, mo.size(), keys[i].c_str()), keys[i].c_str());
    EXPECT_EQ(lookup(mo, mo.size(), "key0"), nullptr);
    EXPECT_EQ(lookup(mo, mo.size(), "key999"), nullptr);
  }
}

TEST(find_mo_translation, truncated_catalogues_are_safe) {
  auto mo = build(sample, false);
  for (size_t size = 0; size < mo.size(); ++size) {
    for (const entry &e : sample) {
      const char *r = lookup(mo, size, e.original);
      if (r) {
        EXPECT_STREQ(r, e.translation);
      }
    }
  }
}

TEST(find_mo_translation, corrupted_words_are_safe) {
  auto good = build(sample, false);
  const uint32_t values[] = {0, 1, 3, 4, 19, 20, 27, 28, 0x7fffffff, 0x80000000, 0xfffffffc, 0xffffffff,
                             uint32_t(good.size()), uint32_t(good.size() - 1), uint32_t(good.size() / 4)};
  for (size_t at = 0; at + 4 <= good.size() && at < 28 + 16 * sample.size(); at += 4) {
    for (uint32_t v : values) {
      auto mo = good;
      std::memcpy(mo.data() + at, &v, 4);
      for (const entry &e : sample) {
        const char *r = lookup(mo, mo.size(), e.original);
        if (r && at >= 28) {
          EXPECT_LE(std::strlen(r), mo.size()) << at;
        }
      }
    }
  }
  // The count and table offsets of the header, checked against the size.
  auto mo = good;
  uint32_t n = 0x40000000;
  std::memcpy(mo.data() + 8, &n, 4);
  EXPECT_EQ(lookup(mo, mo.size(), "Apple"), nullptr);
  mo = good;
  uint32_t odd = 30;
  std::memcpy(mo.data() + 12, &odd, 4);
  EXPECT_EQ(lookup(mo, mo.size(), "Apple"), nullptr);
  // A table that starts inside the file but runs past its end.
  mo = good;
  uint32_t late = uint32_t(good.size() - 8 * sample.size() / 2) & ~3u;
  std::memcpy(mo.data() + 16, &late, 4);
  for (const entry &e : sample) lookup(mo, mo.size(), e.original);
}
