// The passwd, group and shadow line parsers, and a replay of the fuzzer's committed corpus.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "userdb/userdb.h"

namespace {

// Checks the three line parsers on accepted and rejected lines, then runs them over the stored
// corpus. Each line is a writable array or string copy, because the parsers take a mutable line
// and the resulting fields point into it. Success is reported differently by each: true for
// passwd, a non-null member list for group, 0 for shadow. A group list is first counted, then
// split into an array with one extra slot for the closing null.
TEST(PasswdLine, Fields) {
  char line[] = "alice:x:1000:100:Alice,,,:/home/alice:/bin/sh:extra";
  passwd pw;
  ASSERT_TRUE(kest::parse_passwd_line(line, &pw));
  EXPECT_STREQ(pw.pw_name, "alice");
  EXPECT_STREQ(pw.pw_passwd, "x");
  EXPECT_EQ(pw.pw_uid, 1000u);
  EXPECT_EQ(pw.pw_gid, 100u);
  EXPECT_STREQ(pw.pw_gecos, "Alice,,,");
  EXPECT_STREQ(pw.pw_dir, "/home/alice");
  EXPECT_STREQ(pw.pw_shell, "/bin/sh:extra");  // the rest of the line
}

// Ids must be plain digits: letters, signs, spaces and empty values fail. A line also needs six
// colons, so "a:x:1:2::" with five is refused.
TEST(PasswdLine, Rejected) {
  for (const char *s : {"a:x:1a:2:::", "a:x::2:::", "a:x:1:-2:::", "a:x:+1:2:::", "a:x:1:2::", "a:x:1:2", "", "a",
                        "a:x:1 :2:::"}) {
    std::string copy = s;
    passwd pw;
    EXPECT_FALSE(kest::parse_passwd_line(copy.data(), &pw)) << s;
  }
}

TEST(PasswdLine, NameEndsAfterItsFirstCharacter) {
  char line[] = "::x:1:2:::";  // a ':' as the first character belongs to the name
  passwd pw;
  ASSERT_TRUE(kest::parse_passwd_line(line, &pw));
  EXPECT_STREQ(pw.pw_name, ":");
  EXPECT_STREQ(pw.pw_passwd, "x");
  EXPECT_EQ(pw.pw_uid, 1u);
}

// A non-empty list has one member more than it has commas, and empty names count: "," gives two.
// An empty list gives none.
TEST(GroupLine, Members) {
  struct {
    const char *line;
    std::vector<std::string> members;
  } cases[] = {
      {"g:x:1:", {}},
      {"g:x:1:a", {"a"}},
      {"g:x:1:a,b", {"a", "b"}},
      {"g:x:1:a,,b", {"a", "", "b"}},
      {"g:x:1:,", {"", ""}},
  };
  for (auto &c : cases) {
    std::string copy = c.line;
    group gr;
    char *list = kest::parse_group_line(copy.data(), &gr);
    ASSERT_NE(list, nullptr) << c.line;
    EXPECT_EQ(gr.gr_gid, 1u);
    size_t n = kest::count_group_members(list);
    ASSERT_EQ(n, c.members.size()) << c.line;
    std::vector<char *> members(n + 1);
    kest::split_group_members(list, members.data());
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(members[i], c.members[i]);
    EXPECT_EQ(members[n], nullptr);
  }
  // A bad or empty gid fails, and so does a missing third colon: "g:x:1" is refused where "g:x:1:"
  // is accepted.
  for (const char *s : {"g:x:a:", "g:x:1", "g:x::", "g:x"}) {
    std::string copy = s;
    group gr;
    EXPECT_EQ(kest::parse_group_line(copy.data(), &gr), nullptr) << s;
  }
}

// Exactly nine fields are required, and a trailing newline is not part of the last. Empty numeric
// fields read as -1, which in the unsigned sp_flag is its largest value.
TEST(ShadowLine, Fields) {
  char line[] = "u:hash:1:2:3:4:5:6:7\n";
  spwd sp;
  ASSERT_EQ(kest::parse_shadow_line(line, &sp), 0);
  EXPECT_STREQ(sp.sp_namp, "u");
  EXPECT_STREQ(sp.sp_pwdp, "hash");
  EXPECT_EQ(sp.sp_lstchg, 1);
  EXPECT_EQ(sp.sp_expire, 6);
  EXPECT_EQ(sp.sp_flag, 7u);
  char empty[] = "u:x:::::::";
  ASSERT_EQ(kest::parse_shadow_line(empty, &sp), 0);
  EXPECT_EQ(sp.sp_lstchg, -1);
  EXPECT_EQ(sp.sp_min, -1);
  EXPECT_EQ(sp.sp_flag, (unsigned long)-1);
  for (const char *s : {"u:x:1:2:3:4:5:6", "u:x:1:2:3:4:5:6:7:8", "u:x:a::::::", "u:x", "u:x:1:2:3:4:5:6:7x"}) {
    std::string copy = s;
    EXPECT_EQ(kest::parse_shadow_line(copy.data(), &sp), -1) << s;
  }
}

// Parse results are not compared, as corpus lines may be valid or not; the parsers only have to
// get through them.
TEST(Corpus, Replays) {
  std::string dir = KEST_USERDB_CORPUS;
  DIR *d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  int files = 0;
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // One copy per parser, so that none sees a line another has already cut up.
    std::string a = text, b = text, c = text;
    passwd pw;
    group gr;
    spwd sp;
    kest::parse_passwd_line(a.data(), &pw);
    if (char *list = kest::parse_group_line(b.data(), &gr)) {
      std::vector<char *> members(kest::count_group_members(list) + 1);
      kest::split_group_members(list, members.data());
    }
    kest::parse_shadow_line(c.data(), &sp);
    ++files;
  }
  closedir(d);
  // Without this, an empty corpus directory would pass with nothing tested.
  EXPECT_GT(files, 0);
}

}  // namespace
