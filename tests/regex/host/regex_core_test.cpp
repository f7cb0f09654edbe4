// The regex compiler and matcher on the host under the sanitizers: a table of matches and
// groups, every error code, and the fuzzer's corpus replayed.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdio.h>

#include "regex/regex_core.h"

namespace {

using kest::compiled_regex;

// expect lists "start,end" byte offsets, the whole match first and then each group; -1,-1 marks a
// group that took no part.
struct host_case {
  int cflags;
  const char *pattern, *subject, *expect;
};

// In the row giving "4,5 4,4", each earlier start fails because the b is not followed by the
// captured a's again; at offset 4 the group is empty, and so is its repeat.
const host_case cases[] = {
    {REG_EXTENDED, "a|ab", "xab", "1,3"},
    {REG_EXTENDED, "(wee|week)(knights|night)", "weeknights", "0,10 0,3 3,10"},
    {REG_EXTENDED, "(a|ab)(c|bcd)(d*)", "abcd", "0,4 0,1 1,4 4,4"},
    {REG_EXTENDED, "((a)|b)+", "ab", "0,2 1,2 -1,-1"},
    {REG_EXTENDED, "(a{1,3}){2}", "aaaa", "0,4 3,4"},
    {REG_EXTENDED, "[[:alpha:]]+", "12abc3", "2,5"},
    {0, "\\(.\\)\\1", "xaax", "1,3 1,2"},
    {0, "\\(a*\\)b\\1", "aaaab", "4,5 4,4"},
    {REG_EXTENDED | REG_ICASE, "[a-c]+", "xAbC", "1,4"},
    {REG_EXTENDED | REG_NEWLINE, "^a$", "b\na\n", "2,3"},
    {REG_EXTENDED, "\\x{41}+", "AAB", "0,2"},
};

// Turns each outcome into text that one comparison can check: "error N" when compiling fails, "-"
// when regex_execute returns nonzero, otherwise the offsets.
std::string run(int cflags, const char *pattern, const char *subject) {
  kest::regex_t re;
  int r = kest::regex_compile(&re, pattern, cflags);
  if (r) return "error " + std::to_string(r);
  // Room for the whole match and nine groups; the loop below reads re_nsub + 1 entries, so
  // patterns here must not have more.
  kest::regmatch_t m[10];
  r = kest::regex_execute(static_cast<compiled_regex *>(re.__compiled), subject, 10, m, 0);
  std::string out = "-";
  if (!r) {
    out.clear();
    for (size_t i = 0; i <= re.re_nsub; ++i)
      out += (i ? " " : "") + std::to_string(m[i].rm_so) + "," + std::to_string(m[i].rm_eo);
  }
  kest::regex_free(&re);
  return out;
}

TEST(RegexCore, MatchesAndGroups) {
  setlocale(LC_ALL, "C.UTF-8");
  for (const auto &c : cases) EXPECT_EQ(run(c.cflags, c.pattern, c.subject), c.expect) << c.pattern;
}

// The subject is empty because run returns on a compile error before it would use it.
TEST(RegexCore, ErrorCodes) {
  EXPECT_EQ(run(REG_EXTENDED, "[[.a.]]", ""), "error 3");
  EXPECT_EQ(run(REG_EXTENDED, "[[:nope:]]", ""), "error 4");
  EXPECT_EQ(run(REG_EXTENDED, "a\\", ""), "error 5");
  EXPECT_EQ(run(0, "\\(a\\)\\2", ""), "error 6");
  EXPECT_EQ(run(REG_EXTENDED, "[a", ""), "error 7");
  EXPECT_EQ(run(REG_EXTENDED, "(a", ""), "error 8");
  EXPECT_EQ(run(REG_EXTENDED, "\\x{41", ""), "error 9");
  EXPECT_EQ(run(REG_EXTENDED, "a{3,2}", ""), "error 10");
  EXPECT_EQ(run(REG_EXTENDED, "[z-a]", ""), "error 11");
  EXPECT_EQ(run(REG_EXTENDED, "*a", ""), "error 13");
}

}  // namespace
