// The mount-table line parser: fields, defaults, comments, escapes, hostile numbers, and a replay
// of the fuzzer's corpus (tests/sys/fuzz) checking that every field stays inside its line.
#include <dirent.h>
#include <gtest/gtest.h>
#include <mntent.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sys/mount_line.h"

namespace {

// Checks kest::parse_mount_line in two ways: a table of lines with the exact fields expected, and
// a replay of stored inputs that checks only where the returned pointers lead. The parser returns
// pointers into the line it is given, so parse copies the fields into this struct while the line
// is still alive, and inside tests the raw pointers against the buffer.
struct parsed {
  bool ok;
  std::string fsname, dir, type, opts;
  int freq, passno;
};

// Takes the text by value because the parser terminates fields inside the buffer. When a line is
// rejected, the remaining members stay empty or zero.
parsed parse(std::string text) {
  struct mntent m = {};
  parsed p{};
  p.ok = kest::parse_mount_line(text.data(), &m);
  if (p.ok) p = {true, m.mnt_fsname, m.mnt_dir, m.mnt_type, m.mnt_opts, m.mnt_freq, m.mnt_passno};
  return p;
}

// Escapes are octal: \040 is a space and \12 a newline, while \0 stays as written. \0400 uses
// three digits and leaves the last 0 as text. An oversized number is clamped to 0x7fffffff, and a
// word in place of the first number leaves both at 0.
TEST(MountLine, Fields) {
  struct {
    const char *line;
    parsed want;
  } cases[] = {
      {"/dev/sda1 / ext4 rw,relatime 0 1", {true, "/dev/sda1", "/", "ext4", "rw,relatime", 0, 1}},
      {"  tmpfs\t/tmp  tmpfs\tdefaults\t3\t4  ", {true, "tmpfs", "/tmp", "tmpfs", "defaults", 3, 4}},
      {"a b", {true, "a", "b", "", "", 0, 0}},
      {"a b c", {true, "a", "b", "c", "", 0, 0}},
      {"a b c d 7", {true, "a", "b", "c", "d", 7, 0}},
      {"a b c d x 9", {true, "a", "b", "c", "d", 0, 0}},
      {"a b c d 99999999999999999999 -5", {true, "a", "b", "c", "d", 0x7fffffff, -5}},
      {"/dev/with\\040space /mnt/a\\134b vfat ro", {true, "/dev/with space", "/mnt/a\\b", "vfat", "ro", 0, 0}},
      {"x\\0 \\12y\\ t o", {true, "x\\0", "\ny\\", "t", "o", 0, 0}},
      {"x\\0400 d t o", {true, "x 0", "d", "t", "o", 0, 0}},
      {"# a b c", {false, "", "", "", "", 0, 0}},
      {"#a b", {false, "", "", "", "", 0, 0}},
      {"onlyone", {false, "", "", "", "", 0, 0}},
      {"", {false, "", "", "", "", 0, 0}},
      {"   \t ", {false, "", "", "", "", 0, 0}},
  };
  for (auto &c : cases) {
    parsed p = parse(c.line);
    EXPECT_EQ(p.ok, c.want.ok) << c.line;
    // Fields are compared only when both sides accept the line.
    if (!p.ok || !c.want.ok) continue;
    EXPECT_EQ(p.fsname, c.want.fsname) << c.line;
    EXPECT_EQ(p.dir, c.want.dir) << c.line;
    EXPECT_EQ(p.type, c.want.type) << c.line;
    EXPECT_EQ(p.opts, c.want.opts) << c.line;
    EXPECT_EQ(p.freq, c.want.freq) << c.line;
    EXPECT_EQ(p.passno, c.want.passno) << c.line;
  }
}

// n includes the terminator, so an empty field may point at the final null byte. The range is
// tested first, which keeps the length given to memchr positive.
bool inside(const char *s, const char *line, size_t n) {
  return s >= line && s < line + n && memchr(s, 0, line + n - s);
}

TEST(MountLine, CorpusStaysInside) {
  std::string dir = KEST_MOUNT_LINE_CORPUS;
  DIR *d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  int files = 0;
  while (dirent *e = readdir(d)) {
    // Skips "." and ".." along with hidden files.
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t n = text.size() + 1;
    struct mntent m = {};
    if (kest::parse_mount_line(text.data(), &m)) {
      EXPECT_TRUE(inside(m.mnt_fsname, text.data(), n) && inside(m.mnt_dir, text.data(), n) &&
                  inside(m.mnt_type, text.data(), n) && inside(m.mnt_opts, text.data(), n));
    }
    files++;
  }
  closedir(d);
  // Without this, an empty corpus directory would pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
