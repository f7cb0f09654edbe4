// The hash schemes against published vectors, the rejection rules, and the host's own crypt as an
// independent oracle over random keys and salts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "crypt/crypt_schemes.h"

// Checks kest::crypt_hash in two ways. Fixed tables and edge cases compare it with known hashes,
// markers and prefixes, while the CryptOracle tests draw random keys and settings and expect the
// same string from the host's crypt. The kest side is reached through the hash helper and the host
// side through this declaration, so the two implementations stay apart by name. Each oracle test
// seeds its own generator with a constant, which makes a failing sample repeatable with the same
// standard library and sample count.
extern "C" char *crypt(const char *, const char *);  // the host's libcrypt

namespace {

// The returned string is built before out goes out of scope, so callers may keep several results
// at once. The key passes as a C string and therefore ends at its first zero byte.
std::string hash(const std::string &key, const std::string &setting) {
  char out[kest::crypt_output_size];
  return kest::crypt_hash(key.c_str(), setting.c_str(), out);
}

struct vector {
  const char *key, *setting, *hash;
};

// Published vectors: the SHA-crypt description's, the bcrypt 8-bit key cases, the MD5-crypt and
// DES classics.
constexpr vector published[] = {
    {"Hello world!", "$5$saltstring", "$5$saltstring$5B8vYYiY.CVt1RlTTf8KbXBH3hsxY/GNooZaBBGWEc5"},
    {"Hello world!", "$5$rounds=10000$saltstringsaltstring",
     "$5$rounds=10000$saltstringsaltst$3xv.VbSHBb41AL9AvLeujZkZRBAwqFMz2.opqey6IcA"},
    {"This is just a test", "$5$rounds=5000$toolongsaltstring",
     "$5$rounds=5000$toolongsaltstrin$Un/5jzAHMgOGZ5.mWJpuVolil07guHPvOW8mGRcvxa5"},
    {"we have a short salt string but not a short password", "$5$rounds=77777$short",
     "$5$rounds=77777$short$JiO1O3ZpDAxGJeaDIuqCoEFysAe1mZNJRs3pw0KQRd/"},
    {"the minimum number is still observed", "$5$rounds=10$roundstoolow",
     "$5$rounds=1000$roundstoolow$yfvwcWrQ8l/K0DAWyuPMDNHpIVlTQebY9l/gL972bIC"},
    {"Hello world!", "$6$saltstring",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1"},
    {"Hello world!", "$6$rounds=10000$saltstringsaltstring",
     "$6$rounds=10000$saltstringsaltst$OW1/O6BYHV6BcXZu8QVeXbDWra3Oeqh0sbHbbMCVNSnCM/UrjmM0Dp8vOuZeHBy/YTBmSK6H9qs/y3RnOaw5v."},
    {"the minimum number is still observed", "$6$rounds=10$roundstoolow",
     "$6$rounds=1000$roundstoolow$kUMsbe306n21p9R.FRkW3IGn.S9NPN0x50YhH1xhLsPuWGsUSklZt58jaTfF4ZEQpyUNGc0dqbpBYYBaHHrsX."},
    {"U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW"},
    {"", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.7uG0VCzI2bS7j6ymqJi9CdcdxiRTWNy"},
    {"\xa3", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
    {"\xa3", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.Sa7shbm4.OzKpvFnX1pQLmQW96oUlCq"},
    {"\xa3", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.Sa7shbm4.OzKpvFnX1pQLmQW96oUlCq"},
    {"\xff\xff\xa3", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
    {"\xff\xff\xa3", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
    {"\xff\xff\xa3", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.nqd1wy.pTMdcvrRWxyiGL2eMz.2a85."},
    {"\xff\xff\xa3", "$2b$05$/OK.fbVrR/bpIqNJ5ianF.", "$2b$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
    {"\xff\xa3" "34" "\xff\xff\xff\xa3" "345", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.",
     "$2x$05$/OK.fbVrR/bpIqNJ5ianF.o./n25XVfn6oAPaUvHe.Csk4zRfsYPi"},
    {"\xff\xa3" "34" "\xff\xff\xff\xa3" "345", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.",
     "$2a$05$/OK.fbVrR/bpIqNJ5ianF.ZC1JEJ8Z4gPfpe1JOr/oyPXTWl9EFd."},
    {"password", "$1$saltsalt", "$1$saltsalt$qjXMvbEw8oaL.CzflDtaK/"},
    {"test", "ab", "abgOeLfPimXQo"},
    {"test", "_J9..salt", "_J9..salthGVxOQgfL1M"},
};

TEST(Crypt, PublishedVectors) {
  // hash gives a std::string, so this compares text and not pointers. EXPECT lets the remaining
  // rows run after a mismatch, and the setting names the row that failed.
  for (auto &v : published) EXPECT_EQ(hash(v.key, v.setting), v.hash) << v.setting;
}

TEST(Crypt, RejectionsGiveTheMarker) {
  // One character past the 256 that EdgeRules accepts for "$5$"; the MD5 row's 30001 is likewise
  // one past its 30000.
  const std::string long_key(257, 'k');
  // The marker is "*" except where the setting itself is "*": there it is "x", so a failure can't
  // equal the setting and pass as a match in a check that compares the two.
  struct rejected {
    std::string key, setting, marker;
  } cases[] = {
      {std::string(30001, 'k'), "$1$salt$", "*"},
      {long_key, "$5$salt$", "*"},
      {long_key, "$6$salt$", "*"},
      {"k", "$6$rounds=10000000$x$", "*"},
      {"k", "$5$rounds=12x$x$", "*"},       // not followed by "$"
      {"k", "$5$rounds=99999999999999999999$x$", "*"},
      {"k", "$5$sa:lt$", "*"},
      {"k", "$6$sa\nlt$", "*"},
      {"k", "$2c$05$CCCCCCCCCCCCCCCCCCCCC.", "*"},   // no such variant
      {"k", "$2A$05$CCCCCCCCCCCCCCCCCCCCC.", "*"},
      {"k", "$2a$03$CCCCCCCCCCCCCCCCCCCCC.", "*"},   // work factor below 16
      {"k", "$2a$20$CCCCCCCCCCCCCCCCCCCCC.", "*"},
      {"k", "$2a$5$CCCCCCCCCCCCCCCCCCCCC.", "*"},
      {"k", "$2a$05CCCCCCCCCCCCCCCCCCCCCC.", "*"},
      {"k", "$2a$05$CCCCCCCCCCCCCCCCCCCC!.", "*"},   // outside the alphabet
      {"k", "$2a$05$CCCCCCCCCCCCCCCCCCCC\x01.", "*"},
      {"k", "$2a$05$CCCCCCCCCCC", "*"},              // too short
      {"k", ":x", "*"},
      {"k", "a\n", "*"},
      {"k", "a", "*"},
      {"k", "*", "x"},
      {"k", "", "*"},
      {"k", "_....salt", "*"},                       // zero count
      {"k", "_J9..sa!t", "*"},
      {"k", "_J9.", "*"},
  };
  for (auto &c : cases) EXPECT_EQ(hash(c.key, c.setting), c.marker) << c.setting;
}

// rfind(prefix, 0) can match only at position 0, so a result of 0 means "starts with" and the hash
// that follows is left unchecked.
TEST(Crypt, EdgeRules) {
  // Without a digit, "rounds=" is part of the salt.
  EXPECT_EQ(hash("k", "$5$rounds=$x$").rfind("$5$rounds=$", 0), 0u);
  // Raised to the minimum, and said so.
  EXPECT_EQ(hash("k", "$5$rounds=999$salt$").rfind("$5$rounds=1000$salt$", 0), 0u);
  // The salt is cut at 16 characters.
  EXPECT_EQ(hash("k", "$5$0123456789abcdefXYZ$"), hash("k", "$5$0123456789abcdef$"));
  // Traditional DES reads eight key characters; the extended form all of them.
  EXPECT_EQ(hash("abcdefgh1", "ab"), hash("abcdefgh2", "ab"));
  // The two keys differ only in their ninth character, which the extended form must take in.
  EXPECT_NE(hash("abcdefgh1", "_J9..salt"), hash("abcdefgh2", "_J9..salt"));
  // The last bcrypt salt character carries two bits; the output gives the canonical one.
  EXPECT_EQ(hash("k", "$2b$04$CCCCCCCCCCCCCCCCCCCCC/").substr(0, 29), "$2b$04$CCCCCCCCCCCCCCCCCCCCC.");
  // Keys at the limits are accepted.
  EXPECT_NE(hash(std::string(256, 'k'), "$5$s$"), "*");
  // These two show only that the longest keys are not refused; the hash values are not compared.
  EXPECT_NE(hash(std::string(30000, 'k'), "$1$s$"), "*");
}

// ---- differential run against the host's crypt ----

std::string random_key(std::mt19937 &g, bool eight_bit, size_t max_len) {
  // Both bounds are included, so empty keys occur too.
  std::string k(std::uniform_int_distribution<size_t>(0, max_len)(g), 'x');
  // Zero is left out of the eight-bit range because both sides read the key as a C string and
  // would stop there. The other range, 32 to 126, is printable ASCII.
  for (auto &c : k) c = (char)std::uniform_int_distribution<int>(eight_bit ? 1 : 32, eight_bit ? 255 : 126)(g);
  return k;
}

// The index runs from 0 to 63, so the alphabet must hold at least 64 characters.
std::string random_chars(std::mt19937 &g, const char *alphabet, size_t n) {
  std::string s(n, '.');
  for (auto &c : s) c = alphabet[std::uniform_int_distribution<int>(0, 63)(g)];
  return s;
}

// The base count that the tests scale by the cost of their scheme: the default 150 gives 600
// rounds in Des, 150 in Md5 and Sha, and 50 in Bcrypt.
int samples() {
  const char *e = getenv("KEST_CRYPT_SAMPLES");
  return e ? atoi(e) : 150;
}

// A null from the host fails here before it can reach the string comparison. The ASSERT macros
// need a void function and leave only this one, so the calling loop goes on to its next sample.
void compare(const std::string &key, const std::string &setting) {
  const char *want = crypt(key.c_str(), setting.c_str());
  ASSERT_TRUE(want) << setting;
  ASSERT_EQ(hash(key, setting), want) << "setting " << setting << " key length " << key.size();
}

TEST(CryptOracle, Des) {
  std::mt19937 g(1);
  for (int i = 0; i < samples() * 4; ++i) {
    // Keys of up to 12 characters go past the eight that traditional DES reads.
    compare(random_key(g, false, 12), random_chars(g, kest::crypt_alphabet, 2));
    // Small iteration counts (1 to 63): the count's first character, then "...".
    std::string ext = "_" + std::string(1, kest::crypt_alphabet[1 + i % 63]) + "..." +
                      random_chars(g, kest::crypt_alphabet, 4);
    // For i = 0 the count character is alphabet[1], for i = 62 it is alphabet[63], and i = 63
    // starts again at 1. Index 0 is skipped because a zero count is refused. Keys of up to 40
    // characters span several eight-character blocks.
    compare(random_key(g, false, 40), ext);
  }
}

TEST(CryptOracle, Md5) {
  std::mt19937 g(2);
  // i % 9 walks through the salt lengths 0 to 8.
  for (int i = 0; i < samples(); ++i)
    compare(random_key(g, true, 40), "$1$" + random_chars(g, kest::crypt_alphabet, i % 9) + "$");
}

TEST(CryptOracle, Sha) {
  std::mt19937 g(3);
  for (int i = 0; i < samples(); ++i) {
    // Lengths run from 0 to 17, so the longest salt also exercises the cut at 16 characters.
    std::string salt = random_chars(g, kest::crypt_alphabet, i % 18);
    // One sample in four names its rounds: i = 8 gives "rounds=1008$". Starting at 1000 keeps the
    // count from being raised to the minimum.
    std::string rounds = i % 4 ? "" : "rounds=" + std::to_string(1000 + i % 300) + "$";
    compare(random_key(g, true, 90), "$5$" + rounds + salt + "$");
    // The salt here ends with the string, while the "$5$" setting above closes it with "$", so
    // both endings are tried.
    compare(random_key(g, true, 90), "$6$" + rounds + salt);
  }
}

TEST(CryptOracle, Bcrypt) {
  std::mt19937 g(4);
  const char *letters = "abxy";
  for (int i = 0; i < samples() / 3; ++i) {
    // The 22nd salt character carries two bits, and ".Oeu" are the four canonical ones (values 0,
    // 16, 32 and 48). The same index picks the variant below, so "a" goes with "." and "y" with
    // "u".
    std::string salt = random_chars(g, kest::bcrypt_alphabet, 21) + ".Oeu"[i % 4];
    // Cost 04 is the cheapest one accepted, as 03 is refused. Keys of up to 80 bytes go past the
    // 72 that bcrypt uses.
    compare(random_key(g, true, 80), std::string("$2") + letters[i % 4] + "$04$" + salt);
  }
}

}  // namespace
