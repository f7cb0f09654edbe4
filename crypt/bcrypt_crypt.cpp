// The bcrypt scheme ("$2a$", "$2b$", "$2x$", "$2y$"): Blowfish with the expensive key set-up
// (2^cost rounds of key and salt expansion), encrypting "OrpheanBeholderScryDoubt" 64 times.
#include <string.h>

#include "crypt/crypt_schemes.h"
#include "crypt/hash_constants.h"

namespace kest {

namespace {

// Key set-up variants: the historical sign extension of key bytes >= 0x80, the corrected set-up with
// the countermeasure of the "$2a$" fix, and the plain corrected set-up.
enum : u8 { variant_sign_extension = 1, variant_countermeasure = 2, variant_corrected = 4 };

constexpr u8 variant_by_letter[26] = {
    variant_countermeasure, variant_corrected, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    variant_sign_extension, variant_corrected, 0,
};

constexpr int key_words = 18;

struct blowfish_state {
  u32 p[key_words];
  u32 s[4][256];
};

inline u32 round_f(const blowfish_state &st, u32 x) {
  return ((st.s[0][x >> 24] + st.s[1][(x >> 16) & 0xff]) ^ st.s[2][(x >> 8) & 0xff]) + st.s[3][x & 0xff];
}

inline void encrypt(const blowfish_state &st, u32 &l, u32 &r) {
  u32 a = l, b = r;
  for (int i = 0; i < 16; i += 2) {
    a ^= st.p[i];
    b ^= round_f(st, a);
    b ^= st.p[i + 1];
    a ^= round_f(st, b);
  }
  l = b ^ st.p[17];
  r = a ^ st.p[16];
}

// Re-keys P and the S-boxes by chained encryption, each block first mixed with the salt (two words
// at a time, cycling over its four) when there is one.
template <bool salted> void chain(blowfish_state &st, const u32 *salt) {
  u32 l = 0, r = 0;
  int k = 0;
  auto next = [&](u32 *w) {
    if constexpr (salted) {
      l ^= salt[k];
      r ^= salt[k + 1];
      k ^= 2;
    }
    encrypt(st, l, r);
    w[0] = l;
    w[1] = r;
  };
  for (int i = 0; i < key_words; i += 2) next(st.p + i);
  for (auto &box : st.s)
    for (int i = 0; i < 256; i += 2) next(box + i);
}

int decode_char(unsigned char c) {
  if (c < 32) return -1;
  for (int i = 0; i < 64; ++i)
    if (bcrypt_alphabet[i] == c) return i;
  return -1;
}

bool decode_salt(const char *s, u8 out[16]) {
  int v[22];
  for (int i = 0; i < 22; ++i)
    if ((v[i] = decode_char((unsigned char)s[i])) < 0) return false;
  int n = 0;
  for (int i = 0; n < 16; i += 4) {
    out[n++] = (u8)(v[i] << 2 | v[i + 1] >> 4);
    if (n == 16) break;
    out[n++] = (u8)((v[i + 1] & 15) << 4 | v[i + 2] >> 2);
    out[n++] = (u8)((v[i + 2] & 3) << 6 | v[i + 3]);
  }
  return true;
}

char *encode(char *o, const u8 *b, int n) {
  for (int i = 0; i < n; i += 3) {
    u32 x = (u32)b[i] << 16 | (i + 1 < n ? (u32)b[i + 1] << 8 : 0) | (i + 2 < n ? b[i + 2] : 0);
    int chars = i + 2 < n ? 4 : i + 1 < n ? 3 : 2;
    for (int c = 0; c < chars; ++c) *o++ = bcrypt_alphabet[(x >> (18 - 6 * c)) & 0x3f];
  }
  return o;
}

// The key as 18 words, its bytes (and terminator) repeated. The historical variant sign-extends
// each byte before OR-ing it in, so a byte >= 0x80 overwrites the bytes before it in the word.
// The countermeasure: when a key byte >= 0x80 stands where sign extension matters but both
// readings still give the same words, the first initial word gets bit 16 flipped, so that such a
// key cannot produce the hash of its historical reading.
void expand_key(const char *key, u8 variant, u32 expanded[key_words], u32 &first_word_flip) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(key);
  bool sign_extended = variant & variant_sign_extension;
  bool harmful_sign = false, differs = false;
  for (int i = 0; i < key_words; ++i) {
    u32 plain = 0, extended = 0;
    for (int j = 0; j < 4; ++j) {
      plain = plain << 8 | *p;
      extended = extended << 8 | (u32)(i32)(signed char)*p;
      if (j && (*p & 0x80)) harmful_sign = true;
      p = *p ? p + 1 : reinterpret_cast<const unsigned char *>(key);
    }
    differs |= plain != extended;
    expanded[i] = sign_extended ? extended : plain;
  }
  first_word_flip = (variant & variant_countermeasure) && harmful_sign && !differs ? 0x10000 : 0;
}

}  // namespace

char *bcrypt_crypt(const char *key, const char *setting, char *out) {
  unsigned letter = (unsigned char)setting[2] - 'a';
  if (letter >= 26 || !variant_by_letter[letter]) return nullptr;
  u8 variant = variant_by_letter[letter];
  if (setting[3] != '$' || (setting[4] != '0' && setting[4] != '1') || setting[5] < '0' || setting[5] > '9' ||
      setting[6] != '$')
    return nullptr;
  int cost = (setting[4] - '0') * 10 + (setting[5] - '0');
  if (cost < 4) return nullptr;
  u8 salt_bytes[16];
  if (!decode_salt(setting + 7, salt_bytes)) return nullptr;
  u32 salt[4];
  for (int i = 0; i < 4; ++i)
    salt[i] = (u32)salt_bytes[4 * i] << 24 | (u32)salt_bytes[4 * i + 1] << 16 | (u32)salt_bytes[4 * i + 2] << 8 |
              salt_bytes[4 * i + 3];

  blowfish_state st;
  u32 expanded[key_words], flip;
  expand_key(key, variant, expanded, flip);
  for (int i = 0; i < key_words; ++i) st.p[i] = crypt_constants::blowfish_pi_words[i] ^ expanded[i];
  st.p[0] ^= flip;
  memcpy(st.s, crypt_constants::blowfish_pi_words + key_words, sizeof st.s);
  chain<true>(st, salt);
  for (u32 count = 1u << cost; count; --count) {
    for (int i = 0; i < key_words; ++i) st.p[i] ^= expanded[i];
    chain<false>(st, nullptr);
    for (int i = 0; i < key_words; ++i) st.p[i] ^= salt[i & 3];
    chain<false>(st, nullptr);
  }

  static constexpr char magic[] = "OrpheanBeholderScryDoubt";
  u32 text[6];
  for (int i = 0; i < 6; ++i)
    text[i] = (u32)(u8)magic[4 * i] << 24 | (u32)(u8)magic[4 * i + 1] << 16 | (u32)(u8)magic[4 * i + 2] << 8 |
              (u8)magic[4 * i + 3];
  for (int n = 0; n < 64; ++n)
    for (int i = 0; i < 6; i += 2) encrypt(st, text[i], text[i + 1]);
  u8 hash[24];
  for (int i = 0; i < 24; ++i) hash[i] = (u8)(text[i / 4] >> (24 - 8 * (i % 4)));

  memcpy(out, setting, 7);
  char *o = encode(out + 7, salt_bytes, 16);
  o = encode(o, hash, 23);
  *o = 0;
  crypt_clear(&st, sizeof st);
  crypt_clear(expanded, sizeof expanded);
  crypt_clear(text, sizeof text);
  crypt_clear(hash, sizeof hash);
  return out;
}

}  // namespace kest
