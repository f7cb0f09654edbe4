// Host tests of the search cores: substring search against a naive search over every haystack and
// needle of a small alphabet (which produces every periodic and critical-factorisation case of
// short needles), the byte-set functions and the tokenisers.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "string/string_core.h"
#include "string/two_way.h"

namespace {

// Compares the searching and splitting functions of kest with slow reference versions and with
// tables of known results. The exhaustive tests build needles and haystacks with all_strings, take
// the expected pointer from naive_strstr or naive_memmem, and stop at the first difference,
// printing the strings. The wide-character test reuses the narrow reference and compares offsets.
// naive_strstr tries a match before it looks for the terminator, so an empty needle matches even
// in an empty haystack, and strncmp stops at a terminator, so nothing past the haystack is read.
const char *naive_strstr(const char *h, const char *n) {
  size_t l = strlen(n);
  for (;; ++h) {
    if (strncmp(h, n, l) == 0) return h;
    if (!*h) return nullptr;
  }
}

// Works on lengths alone, so zero bytes count as data. The bound is written i + nl <= hl because
// hl - nl would wrap round for a needle longer than the haystack; with hl 2 and nl 3 the loop body
// never runs.
const void *naive_memmem(const void *hv, size_t hl, const void *nv, size_t nl) {
  const char *h = static_cast<const char *>(hv);
  if (nl == 0) return h;
  for (size_t i = 0; i + nl <= hl; ++i)
    if (memcmp(h + i, nv, nl) == 0) return h + i;
  return nullptr;
}

// Every string over the alphabet of length len, in order.
std::vector<std::string> all_strings(const char *alphabet, size_t len) {
  // The list starts with one empty string and each round appends every letter to every entry,
  // giving k to the power len strings with the last letter changing fastest. For "ab" and length 2
  // it goes from "" to a, b and then to aa, ab, ba, bb; length 0 leaves just the empty string.
  std::vector<std::string> out{""};
  size_t k = strlen(alphabet);
  for (size_t i = 0; i < len; ++i) {
    std::vector<std::string> next;
    for (auto &s : out)
      for (size_t j = 0; j < k; ++j) next.push_back(s + alphabet[j]);
    out.swap(next);
  }
  return out;
}

// Lengths 0 to 7 give 255 needles and lengths 0 to 11 give 4095 haystacks, so about a million
// pairs run, including needles longer than the haystack. Pointers are compared, not text, so
// finding a later occurrence than the first is a failure.
TEST(StringSearch, strstr_memmem_against_naive_on_two_letters) {
  std::vector<std::string> needles, haystacks;
  for (size_t l = 0; l <= 7; ++l)
    for (auto &s : all_strings("ab", l)) needles.push_back(s);
  for (size_t l = 0; l <= 11; ++l)
    for (auto &s : all_strings("ab", l)) haystacks.push_back(s);
  for (auto &n : needles)
    for (auto &h : haystacks) {
      const char *hs = h.c_str(), *ns = n.c_str();
      ASSERT_EQ(kest::strstr(hs, ns), naive_strstr(hs, ns)) << "'" << h << "' '" << n << "'";
      ASSERT_EQ(kest::memmem(hs, h.size(), ns, n.size()), naive_memmem(hs, h.size(), ns, n.size()))
          << "'" << h << "' '" << n << "'";
    }
}

TEST(StringSearch, two_way_search_against_naive_on_two_letters) {
  // The two-way core on its own (strstr and memmem check the first candidates directly).
  std::vector<std::string> needles, haystacks;
  // Needles start at length 1 here, so the core is not asked about an empty one.
  for (size_t l = 1; l <= 8; ++l)
    for (auto &s : all_strings("ab", l)) needles.push_back(s);
  for (size_t l = 0; l <= 12; ++l)
    for (auto &s : all_strings("ab", l)) haystacks.push_back(s);
  for (auto &n : needles)
    for (auto &h : haystacks) {
      auto hs = reinterpret_cast<const unsigned char *>(h.c_str());
      auto ns = reinterpret_cast<const unsigned char *>(n.c_str());
      const char *want = naive_strstr(h.c_str(), n.c_str());
      // This call passes the real end and the flag true; the one below passes the start as the end
      // with false, so the search has to find the terminator as it goes. Both must give the same
      // first match.
      const unsigned char *bounded = kest::two_way_search<unsigned char>(hs, hs + h.size(), true, ns, n.size());
      ASSERT_EQ(reinterpret_cast<const char *>(bounded), want) << "'" << h << "' '" << n << "'";
      // Terminated haystack, nothing known about its length.
      const unsigned char *lazy = kest::two_way_search<unsigned char>(hs, hs, false, ns, n.size());
      ASSERT_EQ(reinterpret_cast<const char *>(lazy), want) << "'" << h << "' '" << n << "'";
    }
}

TEST(StringSearch, strstr_memmem_past_the_filtered_stretch) {
  // Prefixes that move the search on to the two-way part: one without candidates longer than the
  // filtered stretch, one where every window is a candidate that fails (the filter gives up), and
  // one full of candidates that fail at once.
  std::string acbc;
  for (int i = 0; i < 40; ++i) acbc += "ac";
  for (int i = 0; i < 40; ++i) acbc += "bc";
  // Each prefix ends in c, a letter no needle holds, so a match cannot straddle the join: it lies
  // in the run of a or b or wholly in the tail. With the 101-character prefix of a, needle ababa
  // and tail bababa, the first match is at 101 + 1 = 102.
  const std::string prefixes[] = {std::string(300, 'c'), std::string(100, 'a') + "c", std::string(100, 'b') + "c",
                                  acbc};
  std::vector<std::string> needles, tails;
  for (size_t l = 5; l <= 7; ++l)
    for (auto &s : all_strings("ab", l)) needles.push_back(s);
  for (size_t l = 0; l <= 8; ++l)
    for (auto &s : all_strings("ab", l)) tails.push_back(s);
  for (auto &prefix : prefixes)
    for (auto &n : needles)
      for (auto &t : tails) {
        std::string h = prefix + t;
        const char *hs = h.c_str(), *ns = n.c_str();
        ASSERT_EQ(kest::strstr(hs, ns), naive_strstr(hs, ns)) << "'" << h << "' '" << n << "'";
        ASSERT_EQ(kest::memmem(hs, h.size(), ns, n.size()), naive_memmem(hs, h.size(), ns, n.size()))
            << "'" << h << "' '" << n << "'";
      }
}

TEST(StringSearch, strstr_memmem_against_naive_on_three_letters) {
  std::vector<std::string> needles, haystacks;
  for (size_t l = 5; l <= 6; ++l)
    for (auto &s : all_strings("abc", l)) needles.push_back(s);
  // Only every seventh of these 19683 haystacks is used below, which keeps the run short with 972
  // needles. As 7 is not a multiple of 3 and the last letter changes fastest, the chosen haystacks
  // still end in each letter in turn.
  for (auto &s : all_strings("abc", 9)) haystacks.push_back(s);
  for (auto &n : needles)
    for (size_t i = 0; i < haystacks.size(); i += 7) {
      auto &h = haystacks[i];
      const char *hs = h.c_str(), *ns = n.c_str();
      ASSERT_EQ(kest::strstr(hs, ns), naive_strstr(hs, ns)) << "'" << h << "' '" << n << "'";
      ASSERT_EQ(kest::memmem(hs, h.size(), ns, n.size()), naive_memmem(hs, h.size(), ns, n.size()));
    }
}

TEST(StringSearch, long_haystacks_and_needles) {
  // Long periodic needles in long haystacks, with and without a match, found past the first grow
  // step of the lazy end search.
  std::string h;
  for (int i = 0; i < 500; ++i) h += "ab";
  std::string n = "abababab";
  EXPECT_EQ(kest::strstr(h.c_str(), n.c_str()), h.c_str());
  std::string n2 = std::string(100, 'a') + "b";
  // The b stands at offset 1000 and the needle has 100 letters before it, so the only match starts
  // at 1000 - 100 = 900. Every earlier start agrees for 100 letters and fails on the last.
  std::string h2 = std::string(1000, 'a') + "b" + std::string(10, 'a');
  EXPECT_EQ(kest::strstr(h2.c_str(), n2.c_str()), h2.c_str() + 900);
  EXPECT_EQ(kest::memmem(h2.data(), h2.size(), n2.data(), n2.size()), h2.data() + 900);
  std::string h3 = std::string(1000, 'a');
  EXPECT_EQ(kest::strstr(h3.c_str(), n2.c_str()), nullptr);
  EXPECT_EQ(kest::memmem(h3.data(), h3.size(), n2.data(), n2.size()), nullptr);
  std::string text, word = "needle_in_the_haystack";
  // Each 24-character repeat agrees with the word for 17 characters and then has a space, so the
  // match comes only after 300 near misses, at offset 7200.
  for (int i = 0; i < 300; ++i) text += "needle_in_the_hay stack ";
  text += word;
  EXPECT_EQ(kest::strstr(text.c_str(), word.c_str()), text.c_str() + text.size() - word.size());
  EXPECT_EQ(kest::memmem(text.data(), text.size(), word.data(), word.size()), text.data() + text.size() - word.size());
  // Bytes above 0x7f in needle and haystack.
  std::string hi = std::string(70, '\x80') + "\xff\x80\xfe\x81\x80" + std::string(5, '\x90');
  EXPECT_EQ(kest::strstr(hi.c_str(), "\xff\x80\xfe\x81\x80"), hi.c_str() + 70);
}

TEST(StringSearch, table_of_edge_cases) {
  struct {
    const char *h, *n;
    long want;  // offset, or -1 for no match
  } cases[] = {
      {"hello", "", 0},        {"", "", 0},           {"", "a", -1},
      {"abc", "c", 2},         {"abc", "bc", 1},      {"abc", "abcd", -1},
      {"aaab", "aab", 1},      {"abcabd", "abd", 3},  {"xxabcd", "abcd", 2},
      {"aaaaaaab", "aaaab", 3}, {"ababababababc", "abababab", 0}, {"abcab", "abcabc", -1},
      {"xyzzy", "zz", 2},      {"xyz", "xyzxy", -1},
  };
  for (auto &c : cases) {
    const char *r = kest::strstr(c.h, c.n);
    // Turns the pointer into an offset, with -1 for null, so that one table column serves both
    // functions.
    EXPECT_EQ(r ? r - c.h : -1, c.want) << c.h << " " << c.n;
    const void *m = kest::memmem(c.h, strlen(c.h), c.n, strlen(c.n));
    EXPECT_EQ(m ? static_cast<const char *>(m) - c.h : -1, c.want) << c.h << " " << c.n;
  }
  // memmem finds zero bytes and is bounded by the length.
  const char bin[] = {'a', 0, 'b', 0, 'c'};
  const char z[] = {0, 'c'};
  // The zero at offset 1 is followed by b, so the match is the zero at offset 3; with length 4 in
  // the next check the c lies outside and there is none.
  EXPECT_EQ(kest::memmem(bin, 5, z, 2), bin + 3);
  EXPECT_EQ(kest::memmem(bin, 4, z, 2), nullptr);
  EXPECT_EQ(kest::memmem(bin, 2, "abc", 3), nullptr);
  EXPECT_EQ(kest::memmem(bin, 0, "", 0), bin);
}

TEST(StringSearch, strcasestr) {
  const char *h = "The Quick Brown Fox";
  EXPECT_EQ(kest::strcasestr(h, "quick"), h + 4);
  EXPECT_EQ(kest::strcasestr(h, "FOX"), h + 16);
  EXPECT_EQ(kest::strcasestr(h, ""), h);
  EXPECT_EQ(kest::strcasestr(h, "foxes"), nullptr);
  EXPECT_EQ(kest::strcasestr("", "a"), nullptr);
}

TEST(StringSearch, wcsstr_against_naive_on_two_letters) {
  std::vector<std::string> needles, haystacks;
  for (size_t l = 0; l <= 6; ++l)
    for (auto &s : all_strings("ab", l)) needles.push_back(s);
  for (size_t l = 0; l <= 10; ++l)
    for (auto &s : all_strings("ab", l)) haystacks.push_back(s);
  // Maps the two letters one to one onto wide characters, so a match has the same offset as in the
  // narrow strings and naive_strstr can supply the expected result.
  auto widen = [](const std::string &s) {
    std::wstring w;
    // One letter above 0x7fffffff, so that signed and unsigned orders differ.
    for (char c : s) w += c == 'a' ? wchar_t(0x80000041u) : L'b';
    return w;
  };
  for (auto &n : needles)
    for (auto &h : haystacks) {
      std::wstring wn = widen(n), wh = widen(h);
      const char *want = naive_strstr(h.c_str(), n.c_str());
      const wchar_t *got = kest::wcsstr(wh.c_str(), wn.c_str());
      ASSERT_EQ(got ? got - wh.c_str() : -1, want ? want - h.c_str() : -1) << "'" << h << "' '" << n << "'";
    }
  std::wstring big(300, L'x');
  big += L"needle";
  EXPECT_EQ(kest::wcsstr(big.c_str(), L"needle"), big.c_str() + 300);
  EXPECT_EQ(kest::wcsstr(big.c_str(), L"needles"), nullptr);
}

TEST(StringSearch, byte_sets) {
  struct {
    const char *s, *set;
    size_t spn, cspn;
  } cases[] = {
      {"abcdef", "", 0, 6},      {"aaab", "a", 3, 0},      {"abcabc", "ab", 2, 0},
      {"xyzabc", "cba", 0, 3},   {"", "abc", 0, 0},        {"\x80\xff x", "\xff\x80", 2, 0},
      {"hello world", " ", 0, 5}, {"12345abc", "0123456789", 5, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(kest::strspn(c.s, c.set), c.spn) << c.s << " " << c.set;
    EXPECT_EQ(kest::strcspn(c.s, c.set), c.cspn) << c.s << " " << c.set;
    const char *p = kest::strpbrk(c.s, c.set);
    // The strpbrk result follows from the cspn column: for xyzabc with cba it is offset 3, while a
    // cspn that reaches the terminator means no byte of the set occurs and the result is null.
    EXPECT_EQ(p, c.s[c.cspn] ? c.s + c.cspn : nullptr);
  }
  EXPECT_EQ(kest::wcsspn(L"aaab", L"a"), 3u);
  EXPECT_EQ(kest::wcsspn(L"abc", L""), 0u);
  EXPECT_EQ(kest::wcscspn(L"abcdef", L""), 6u);
  EXPECT_EQ(kest::wcscspn(L"abcdef", L"d"), 3u);
  EXPECT_EQ(kest::wcscspn(L"abcdef", L"z"), 6u);
  EXPECT_EQ(kest::wcscspn(L"abcdef", L"fe"), 4u);
  const wchar_t *w = L"key=value";
  EXPECT_EQ(kest::wcspbrk(w, L"=:"), w + 3);
  EXPECT_EQ(kest::wcspbrk(w, L"#"), nullptr);
}

TEST(StringSearch, strtok_never_gives_empty_tokens) {
  // An array, not a literal, because strtok writes terminators into the string it splits.
  char s[] = ",,a,,bc,;d,,";
  std::vector<std::string> got;
  for (char *t = kest::strtok(s, ",;"); t; t = kest::strtok(nullptr, ",;")) got.push_back(t);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "bc", "d"}));
  EXPECT_EQ(kest::strtok(nullptr, ","), nullptr);  // stays at the end
  char e[] = ",,,";
  EXPECT_EQ(kest::strtok(e, ","), nullptr);
  char r[] = "x y  z";
  char *save = nullptr;
  got.clear();
  for (char *t = kest::strtok_r(r, " ", &save); t; t = kest::strtok_r(nullptr, " ", &save)) got.push_back(t);
  EXPECT_EQ(got, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(save, nullptr);
}

TEST(StringSearch, strsep_gives_empty_tokens) {
  char s[] = "a,,b,";
  char *p = s;
  std::vector<std::string> got;
  // Three separators give four tokens, the last one empty because the string ends in a separator;
  // strsep then sets p to null, and the next call returns null and ends the loop.
  for (char *t; (t = kest::strsep(&p, ",")) != nullptr;) got.push_back(t);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(p, nullptr);
  char *none = nullptr;
  EXPECT_EQ(kest::strsep(&none, ","), nullptr);
}

TEST(StringSearch, wcstok_and_wcschr) {
  wchar_t s[] = L"  one two\tthree ";
  wchar_t *save = nullptr;
  std::vector<std::wstring> got;
  for (wchar_t *t = kest::wcstok(s, L" \t", &save); t; t = kest::wcstok(nullptr, L" \t", &save)) got.push_back(t);
  EXPECT_EQ(got, (std::vector<std::wstring>{L"one", L"two", L"three"}));
  const wchar_t *w = L"abcabc";
  EXPECT_EQ(kest::wcschr(w, L'c'), w + 2);
  EXPECT_EQ(kest::wcsrchr(w, L'c'), w + 5);
  // The terminator counts as part of the string, so a search for zero gives its position, 6, from
  // either direction.
  EXPECT_EQ(kest::wcschr(w, 0), w + 6);
  EXPECT_EQ(kest::wcsrchr(w, 0), w + 6);
  EXPECT_EQ(kest::wcschr(w, L'z'), nullptr);
  EXPECT_EQ(kest::wcsrchr(w, L'z'), nullptr);
}

}  // namespace
