// The plural-rule evaluator, the reading of a catalogue header's Plural-Forms line, and the
// X/Open catalogue lookup over well-formed and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "locale/message_catalog.h"

using kest::evaluate_plural;

namespace {

// The value evaluate_plural gives for a rule it cannot evaluate. A valid rule can come close to
// it: "n-5;" with n = 3 gives ~0ul - 1.
constexpr unsigned long bad = ~0ul;

// In the three-form rule, 11 ends in 1 but is excluded by n%100!=11, and its last digit is below
// 2, so it gets 2; 22 gets 1 through n%100>=20, and 21 gets 0.
TEST(PluralRule, ArithmeticAndPrecedence) {
  struct Case {
    const char *rule;
    // Each row gives the rule, then n, then the expected value.
    unsigned long n, value;
  } cases[] = {
      {"n!=1;", 1, 0},
      {"n!=1;", 0, 1},
      {"0;", 7, 0},
      {"n>1;", 2, 1},
      {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;", 11, 2},
      {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;", 22, 1},
      {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;", 21, 0},
      {"n==1 ? 0 : n==2 ? 1 : n>=3 && n<=10 ? 2 : 3;", 2, 1},
      {"n==1 ? 0 : n==2 ? 1 : n>=3 && n<=10 ? 2 : 3;", 7, 2},
      {"n==1 ? 0 : n==2 ? 1 : n>=3 && n<=10 ? 2 : 3;", 70, 3},
      {"1+2*3;", 0, 7},
      {"(1+2)*3;", 0, 9},
      {"10-4-3;", 0, 3},  // left to right
      {"100/10/5;", 0, 2},
      {"!n;", 0, 1},
      {"!!n;", 5, 1},
      {"2<3==1;", 0, 1},  // relational binds tighter than equality
      {"0||3;", 0, 1},
      {"1&&0||1;", 0, 1},
      {"n-5;", 3, ~0ul - 1},  // unsigned arithmetic wraps
      {"  n  ==  2  ;", 2, 1},
      {"n ? 1 : 0 ? 2 : 3;", 0, 3},
  };
  for (const Case &c : cases) EXPECT_EQ(evaluate_plural(c.rule, c.n), c.value) << c.rule << " n=" << c.n;
}

TEST(PluralRule, MalformedRulesGiveAllOnes) {
  // The first two fail only because the closing ';' is missing.
  const char *rules[] = {"n",        "n!=1",   "n/0;",  "n%(n-3);", "(n;",     "n ? 1;", "n ? 1 : ;",
                         "n | 1;",   "n & 1;", "n = 1;", "!;",       "x;",      "",       ";",
                         "18446744073709551615;", "99999999999999999999999;", "n==1 ? 0 1 : 2;"};
  // With n = 3 the divisor in "n%(n-3);" is zero, so that rule fails here although its syntax is
  // valid.
  for (const char *r : rules) EXPECT_EQ(evaluate_plural(r, 3), bad) << r;
  EXPECT_EQ(evaluate_plural("10/(n-3);", 3), bad);
  // The same rule succeeds once the divisor is 1, so the failure belongs to the value of n and not
  // to the text.
  EXPECT_EQ(evaluate_plural("10/(n-3);", 4), 10u);
  // Nesting beyond the depth limit fails instead of exhausting the stack.
  std::string deep(5000, '(');
  // The parentheses balance and the ';' is present, so depth is the only reason for this rule to
  // fail.
  deep += "n";
  deep += std::string(5000, ')');
  deep += ";";
  EXPECT_EQ(evaluate_plural(deep.c_str(), 1), bad);
  // Four levels must still work, so the limit may not reject ordinary nesting.
  std::string shallow = "((((n))));";
  EXPECT_EQ(evaluate_plural(shallow.c_str(), 4), 4u);
}

TEST(PluralForms, HeaderLine) {
  unsigned long forms;
  const char *rule;
  kest::read_plural_forms("Project-Id-Version: x\nPlural-Forms: nplurals=3; plural=n%3;\nX: y\n", &forms, &rule);
  EXPECT_EQ(forms, 3u);
  // The rule is checked by evaluating it: 5 % 3 is 2.
  EXPECT_EQ(evaluate_plural(rule, 5), 2u);
  kest::read_plural_forms("Content-Type: text/plain\n", &forms, &rule);
  EXPECT_EQ(forms, 2u);
  // Without a Plural-Forms line the defaults are two forms and the rule n!=1. A null header gives
  // the same count.
  EXPECT_STREQ(rule, "n!=1;");
  kest::read_plural_forms(nullptr, &forms, &rule);
  EXPECT_EQ(forms, 2u);
  // Here the line ends with the string itself, with no newline after it.
  kest::read_plural_forms("Plural-Forms: nplurals=1; plural=0;", &forms, &rule);
  EXPECT_EQ(forms, 1u);
  EXPECT_EQ(evaluate_plural(rule, 9), 0u);
}

// An X/Open catalogue: sets of (message number, text).
std::vector<unsigned char> catalog(const std::vector<std::pair<unsigned, std::vector<std::pair<unsigned, std::string>>>> &sets) {
  // The three sections are built apart because the header needs their sizes; they are joined
  // behind it at the end. Set and message records take 12 bytes each.
  std::vector<unsigned char> settab, msgs, strings;
  // Words are stored most significant byte first.
  auto word = [](std::vector<unsigned char> &v, unsigned w) {
    for (int s = 24; s >= 0; s -= 8) v.push_back((unsigned char)(w >> s));
  };
  // Counts messages over all sets and does not restart, so each set record holds the position of
  // its first message in the shared message table.
  unsigned index = 0;
  for (auto &s : sets) {
    word(settab, s.first);
    word(settab, (unsigned)s.second.size());
    word(settab, index);
    for (auto &m : s.second) {
      word(msgs, m.first);
      // This word stays zero, and the lookups below still expect the text to be found through the
      // offset and its terminator.
      word(msgs, 0);
      // The offset is relative to the start of the strings section and must be taken before the
      // text is appended.
      word(msgs, (unsigned)strings.size());
      strings.insert(strings.end(), m.second.begin(), m.second.end());
      strings.push_back(0);
      ++index;
    }
  }
  std::vector<unsigned char> f = {0xFF, 0x88, 0xFF, 0x89};
  word(f, (unsigned)sets.size());
  // The size leaves out the 20-byte header, and the two offsets after it are likewise counted from
  // the header's end.
  word(f, (unsigned)(settab.size() + msgs.size() + strings.size()));
  word(f, (unsigned)settab.size());
  word(f, (unsigned)(settab.size() + msgs.size()));
  f.insert(f.end(), settab.begin(), settab.end());
  f.insert(f.end(), msgs.begin(), msgs.end());
  f.insert(f.end(), strings.begin(), strings.end());
  return f;
}

TEST(XOpenCatalog, LookupAndDamage) {
  // Gives 36 bytes of sets, 48 of messages and 23 of strings, 127 with the header. Set 7 is
  // present but empty.
  auto f = catalog({{1, {{1, "one"}, {5, "five"}, {9, "nine"}}}, {4, {{2, "four-two"}}}, {7, {}}});
  ASSERT_TRUE(kest::is_message_catalog(f.data(), f.size()));
  EXPECT_STREQ(kest::find_catalog_message(f.data(), f.size(), 1, 5), "five");
  EXPECT_STREQ(kest::find_catalog_message(f.data(), f.size(), 1, 9), "nine");
  EXPECT_STREQ(kest::find_catalog_message(f.data(), f.size(), 4, 2), "four-two");
  // Message 4 falls in the gap between 1 and 5, and set 3 below falls between sets 1 and 4.
  EXPECT_EQ(kest::find_catalog_message(f.data(), f.size(), 1, 4), nullptr);
  EXPECT_EQ(kest::find_catalog_message(f.data(), f.size(), 7, 1), nullptr);
  EXPECT_EQ(kest::find_catalog_message(f.data(), f.size(), 3, 1), nullptr);
  EXPECT_FALSE(kest::is_message_catalog(f.data(), f.size() - 1));  // size field must match
  auto g = f;
  g[0] = 0;
  EXPECT_FALSE(kest::is_message_catalog(g.data(), g.size()));
  // A set that claims more messages than exist, and a string offset past the end.
  g = f;
  // Low byte of set 1's message count. 200 records would need 2400 bytes, far more than the file
  // holds.
  g[20 + 7] = 200;
  EXPECT_EQ(kest::find_catalog_message(g.data(), g.size(), 1, 5), nullptr);
  g = f;
  // Low byte of the string offset of message 5, the second record after the header and the set
  // table. It was 4; 250 lies beyond the 23 bytes of strings.
  g[20 + 36 + 12 + 11] = 250;
  EXPECT_EQ(kest::find_catalog_message(g.data(), g.size(), 1, 5), nullptr);
  // The last string without its terminator.
  g = f;
  // The last byte ends "four-two", so its text would now run to the end of the file without a
  // zero.
  g.back() = 'x';
  EXPECT_EQ(kest::find_catalog_message(g.data(), g.size(), 4, 2), nullptr);
}

}  // namespace
