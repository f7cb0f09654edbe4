// Scheme selection and the self-test that guards every result.
//
// After the caller's hash, the scheme computes a fixed, published test input into a scratch buffer
// and compares it with its known answer; a mismatch (a miscompiled or damaged implementation)
// turns the caller's result into the failure marker.
#include <string.h>

#include "crypt/crypt_schemes.h"

namespace kest {

namespace {

using scheme = char *(*)(const char *, const char *, char *);

struct known_answer {
  const char *key, *setting, *hash;
};

constexpr known_answer md5_tests[] = {{"password", "$1$saltsalt", "$1$saltsalt$qjXMvbEw8oaL.CzflDtaK/"}};
// Below the minimum number of rounds: the count is raised to 1000 and the output says so.
constexpr known_answer sha256_tests[] = {
    {"the minimum number is still observed", "$5$rounds=10$roundstoolow",
     "$5$rounds=1000$roundstoolow$yfvwcWrQ8l/K0DAWyuPMDNHpIVlTQebY9l/gL972bIC"}};
constexpr known_answer sha512_tests[] = {
    {"the minimum number is still observed", "$6$rounds=10$roundstoolow",
     "$6$rounds=1000$roundstoolow$kUMsbe306n21p9R.FRkW3IGn.S9NPN0x50YhH1xhLsPuWGsUSklZt58jaTfF4ZEQpyUNGc0dqbpBYYBaHHrsX."}};
// Key bytes >= 0x80: the corrected set-up with the countermeasure, and the historical sign
// extension.
constexpr known_answer bcrypt_tests[] = {
    {"\xff\xff\xa3", "$2a$04$/OK.fbVrR/bpIqNJ5ianF.", "$2a$04$/OK.fbVrR/bpIqNJ5ianF.Ias9ej8rVP83dbQWecz/ebYDer7Sfq6"},
    {"\xff\xa3" "345", "$2x$04$/OK.fbVrR/bpIqNJ5ianF.", "$2x$04$/OK.fbVrR/bpIqNJ5ianF.PZmIKt.m7jAS2MaAgriAh2m0Mear0sG"},
};
constexpr known_answer des_tests[] = {
    {"test", "ab", "abgOeLfPimXQo"},
    {"test", "_J9..salt", "_J9..salthGVxOQgfL1M"},
};

template <usize N> bool self_test(scheme f, const known_answer (&tests)[N]) {
  char scratch[crypt_output_size];
  bool ok = true;
  for (auto &t : tests) {
    const char *r = f(t.key, t.setting, scratch);
    ok = ok && r && !strcmp(r, t.hash);
  }
  crypt_clear(scratch, sizeof scratch);
  return ok;
}

template <usize N> const char *run(scheme f, const known_answer (&tests)[N], const char *key, const char *setting,
                                   char *out, const char *marker) {
  const char *r = f(key, setting, out);
  bool ok = self_test(f, tests);
  if (r && ok) return r;
  crypt_clear(out, crypt_output_size);
  return marker;
}

}  // namespace

void crypt_clear(void *p, usize n) {
  memset(p, 0, n);
  // The compiler must assume the cleared bytes are read.
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

const char *crypt_hash(const char *key, const char *setting, char *out) {
  if (setting[0] == '$') {
    if (setting[1] == '1' && setting[2] == '$') return run(md5_crypt, md5_tests, key, setting, out, "*");
    if (setting[1] == '2' && setting[2] && setting[3] == '$')
      return run(bcrypt_crypt, bcrypt_tests, key, setting, out, "*");
    if (setting[1] == '5' && setting[2] == '$') return run(sha256_crypt, sha256_tests, key, setting, out, "*");
    if (setting[1] == '6' && setting[2] == '$') return run(sha512_crypt, sha512_tests, key, setting, out, "*");
  }
  // The DES marker never reproduces a setting that itself begins with "*".
  return run(des_crypt, des_tests, key, setting, out, setting[0] == '*' ? "x" : "*");
}

}  // namespace kest
