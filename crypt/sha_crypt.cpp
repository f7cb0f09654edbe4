// The SHA-256 ("$5$") and SHA-512 ("$6$") schemes: SHA-2 (FIPS 180-4) and the SHA-crypt
// construction with a variable number of rounds.
#include <string.h>

#include "crypt/crypt_schemes.h"
#include "crypt/hash_constants.h"

namespace kest {

namespace {

constexpr usize sha_max_key = 256;
constexpr usize sha_max_salt = 16;
constexpr unsigned long default_rounds = 5000, min_rounds = 1000, max_rounds = 9999999;

// n must lie strictly between 0 and the word width, otherwise one of the shifts would be
// undefined.
template <typename W> inline W rotr(W v, int n) { return (v >> n) | (v << (8 * sizeof(W) - n)); }

struct sha256_traits {
  using word = u32;
  static constexpr int rounds = 64, digest = 32, prefix_digit = '5';
  static constexpr const u32 *k = crypt_constants::sha256_rounds;
  static constexpr const u32 *h0 = crypt_constants::sha256_initial;
  static u32 big_sigma0(u32 x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
  static u32 big_sigma1(u32 x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
  static u32 small_sigma0(u32 x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
  static u32 small_sigma1(u32 x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }
};

struct sha512_traits {
  using word = u64;
  static constexpr int rounds = 80, digest = 64, prefix_digit = '6';
  static constexpr const u64 *k = crypt_constants::sha512_rounds;
  static constexpr const u64 *h0 = crypt_constants::sha512_initial;
  static u64 big_sigma0(u64 x) { return rotr(x, 28) ^ rotr(x, 34) ^ rotr(x, 39); }
  static u64 big_sigma1(u64 x) { return rotr(x, 14) ^ rotr(x, 18) ^ rotr(x, 41); }
  static u64 small_sigma0(u64 x) { return rotr(x, 1) ^ rotr(x, 8) ^ (x >> 7); }
  static u64 small_sigma1(u64 x) { return rotr(x, 19) ^ rotr(x, 61) ^ (x >> 6); }
};

// The context keeps its message schedule inside, so that clearing the context at the end of a hash
// clears everything derived from the key; nothing is cleared per block.
template <typename T> struct sha_context {
  using W = typename T::word;
  static constexpr usize block_size = 16 * sizeof(W);
  static constexpr usize length_field = 2 * sizeof(W);  // the message length in bits, big-endian
  W state[8];
  W w[16];
  u64 length;
  u8 block[block_size];

  void init() {
    for (int i = 0; i < 8; ++i) state[i] = T::h0[i];
    length = 0;
  }

  // SHA-2 words are big-endian, so the bytes are swapped after a native load; this relies on a
  // little-endian machine. memcpy allows any alignment of p.
  static W load(const u8 *p) {
    W v;
    memcpy(&v, p, sizeof v);
    if constexpr (sizeof(W) == 8)
      return __builtin_bswap64(v);
    else
      return __builtin_bswap32(v);
  }

  void compress(const u8 *p) {
    for (int i = 0; i < 16; ++i) w[i] = load(p + i * sizeof(W));
    W a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
      h = state[7];
    auto round = [&](int i, W wi) {
      W t1 = h + T::big_sigma1(e) + ((e & f) ^ (~e & g)) + T::k[i] + wi;
      W t2 = T::big_sigma0(a) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    };
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) round(i, w[i]);
    // The rest of the schedule in a window of 16 words.
    for (int base = 16; base < T::rounds; base += 16) {
#pragma GCC unroll 16
      for (int j = 0; j < 16; ++j) {
        // Word t is built from words t-2, t-7, t-15 and t-16, taken modulo 16. For t = 18, j is 2:
        // slot 0 already holds the new word 16, while slots 11, 3 and 2 still hold words 11, 3 and
        // 2.
        W wi = T::small_sigma1(w[(j + 14) & 15]) + w[(j + 9) & 15] + T::small_sigma0(w[(j + 1) & 15]) + w[j];
        w[j] = wi;
        round(base + j, wi);
      }
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }

  // Whole blocks are hashed straight from the input and the rest waits in block. On return fewer
  // than block_size bytes are pending, which finish needs to have room for the 0x80 byte.
  void add(const void *data, usize n) {
    const u8 *p = static_cast<const u8 *>(data);
    usize used = length % block_size;
    length += n;
    if (used) {
      usize take = block_size - used < n ? block_size - used : n;
      memcpy(block + used, p, take);
      p += take;
      n -= take;
      if (used + take < block_size) return;
      compress(block);
    }
    for (; n >= block_size; p += block_size, n -= block_size) compress(p);
    memcpy(block, p, n);
  }

  void finish(u8 *out) {
    usize used = length % block_size;
    block[used++] = 0x80;
    // The length field must fit behind the 0x80 byte. In SHA-256, 55 pending bytes leave used at
    // 56 and fit exactly; 56 pending bytes make it 57 and need an extra block.
    if (used > block_size - length_field) {
      memset(block + used, 0, block_size - used);
      compress(block);
      used = 0;
    }
    // Zeroing up to the last 8 bytes also clears the upper half of SHA-512's 16-byte length field,
    // as length is kept in 64 bits.
    memset(block + used, 0, block_size - 8 - used);
    u64 bits = length * 8;
    for (int i = 0; i < 8; ++i) block[block_size - 1 - i] = (u8)(bits >> (8 * i));
    compress(block);
    for (int i = 0; i < T::digest; ++i) out[i] = (u8)(state[i / sizeof(W)] >> (8 * (sizeof(W) - 1 - i % sizeof(W))));
  }
};

// The output order of the digest bytes: groups of three, written as four characters each.
struct sha256_order {
  static constexpr int groups = 10;
  // The three thirds of the digest rotate through the positions with k: group 0 is bytes 0, 10, 20
  // and group 1 is 21, 1, 11. The ten groups cover bytes 0 to 29; sha_crypt writes 30 and 31
  // itself.
  static void group(int k, int &x, int &y, int &z) {
    int a = k, b = k + 10, c = k + 20;
    switch (k % 3) {
      case 0: x = a, y = b, z = c; break;
      case 1: x = c, y = a, z = b; break;
      default: x = b, y = c, z = a; break;
    }
  }
};
struct sha512_order {
  static constexpr int groups = 21;
  // Rotates the other way round from the SHA-256 order: group 1 is bytes 22, 43, 1. Byte 63 is
  // left to sha_crypt.
  static void group(int k, int &x, int &y, int &z) {
    int a = k, b = k + 21, c = k + 42;
    switch (k % 3) {
      case 0: x = a, y = b, z = c; break;
      case 1: x = b, y = c, z = a; break;
      default: x = c, y = a, z = b; break;
    }
  }
};

char *put64(char *o, u32 v, int n) {
  while (n--) {
    *o++ = crypt_alphabet[v & 0x3f];
    v >>= 6;
  }
  return o;
}

char *put_decimal(char *o, unsigned long v) {
  char digits[24];
  int n = 0;
  do digits[n++] = (char)('0' + v % 10); while (v /= 10);
  while (n) *o++ = digits[--n];
  return o;
}

// Appends n bytes made of the digest repeated.
template <typename C> void add_repeated(C &c, const u8 *digest, usize digest_size, usize n) {
  for (; n > digest_size; n -= digest_size) c.add(digest, digest_size);
  c.add(digest, n);
}

// Serves both schemes: T supplies the hash and Order the output layout. Returns null for a key
// over the limit, a bad round count or a forbidden salt character, before out is touched. out must
// not overlap setting, since the salt is copied from there after the prefix is written.
template <typename T, typename Order> char *sha_crypt(const char *key, const char *setting, char *out) {
  constexpr usize ds = T::digest;
  usize kl = strnlen(key, sha_max_key + 1);
  if (kl > sha_max_key) return nullptr;

  const char *s = setting + 3;
  unsigned long rounds = default_rounds;
  bool rounds_given = false;
  // Without a digit after the equals sign the text is read as salt instead.
  if (!strncmp(s, "rounds=", 7) && s[7] >= '0' && s[7] <= '9') {
    // A decimal number as strtoul reads it (saturating), then "$".
    const char *p = s + 7;
    unsigned long v = 0;
    // Once v passes the maximum it stops growing, so a long run of digits can't overflow: v
    // reaches at most 99999999.
    for (; *p >= '0' && *p <= '9'; ++p) v = v > max_rounds ? v : v * 10 + (unsigned long)(*p - '0');
    if (*p != '$' || v > max_rounds) return nullptr;
    rounds = v < min_rounds ? min_rounds : v;
    rounds_given = true;
    s = p + 1;
  }
  usize sl = 0;
  while (sl < sha_max_salt && s[sl] && s[sl] != '$') {
    // These would break up a line of a colon-separated password file.
    if (s[sl] == ':' || s[sl] == '\n') return nullptr;
    ++sl;
  }

  sha_context<T> c, alt;
  u8 a[ds], b[ds], p_bytes[ds], s_bytes[ds];
  alt.init();
  alt.add(key, kl);
  alt.add(s, sl);
  alt.add(key, kl);
  alt.finish(b);

  c.init();
  c.add(key, kl);
  c.add(s, sl);
  add_repeated(c, b, ds, kl);
  // Unlike the MD5 scheme, this adds whole pieces per bit of the length: 5 is binary 101 and adds
  // b, the key, b.
  for (usize n = kl; n; n >>= 1) {
    if (n & 1)
      c.add(b, ds);
    else
      c.add(key, kl);
  }
  c.finish(a);

  // The key sequence: a digest of the key repeated once per key byte, cut to the key's length.
  alt.init();
  for (usize i = 0; i < kl; ++i) alt.add(key, kl);
  alt.finish(p_bytes);
  // The salt sequence: a digest of the salt repeated 16 + a[0] times, cut to the salt's length.
  alt.init();
  // a[0] must still come from the first digest of c here, before the rounds overwrite it; this
  // gives 16 to 271 repeats.
  for (usize i = 0; i < 16u + a[0]; ++i) alt.add(s, sl);
  alt.finish(s_bytes);

  for (unsigned long r = 0; r < rounds; ++r) {
    c.init();
    if (r & 1)
      add_repeated(c, p_bytes, ds, kl);
    else
      c.add(a, ds);
    // A plain prefix is enough because the salt is at most 16 bytes; the key may exceed one digest
    // and needs add_repeated.
    if (r % 3) c.add(s_bytes, sl);
    if (r % 7) add_repeated(c, p_bytes, ds, kl);
    if (r & 1)
      c.add(a, ds);
    else
      add_repeated(c, p_bytes, ds, kl);
    c.finish(a);
  }

  char *o = out;
  *o++ = '$';
  *o++ = (char)T::prefix_digit;
  *o++ = '$';
  if (rounds_given) {
    // The count actually used is written, so rounds=10 comes back as rounds=1000.
    memcpy(o, "rounds=", 7);
    o = put_decimal(o + 7, rounds);
    *o++ = '$';
  }
  memcpy(o, s, sl);
  o += sl;
  *o++ = '$';
  for (int k = 0; k < Order::groups; ++k) {
    int x, y, z;
    Order::group(k, x, y, z);
    o = put64(o, (u32)a[x] << 16 | (u32)a[y] << 8 | a[z], 4);
  }
  // Two leftover bytes take 3 characters and one takes 2, for 43 or 86 in all.
  if (ds == 32)
    o = put64(o, (u32)a[31] << 8 | a[30], 3);
  else
    o = put64(o, a[63], 2);
  *o = 0;
  crypt_clear(&c, sizeof c);
  crypt_clear(&alt, sizeof alt);
  crypt_clear(a, sizeof a);
  crypt_clear(b, sizeof b);
  crypt_clear(p_bytes, sizeof p_bytes);
  crypt_clear(s_bytes, sizeof s_bytes);
  return out;
}

}  // namespace

char *sha256_crypt(const char *key, const char *setting, char *out) {
  return sha_crypt<sha256_traits, sha256_order>(key, setting, out);
}

char *sha512_crypt(const char *key, const char *setting, char *out) {
  return sha_crypt<sha512_traits, sha512_order>(key, setting, out);
}

}  // namespace kest
