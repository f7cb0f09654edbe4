// The MD5-based scheme "$1$": MD5 (RFC 1321) and the 1000-iteration construction over key and salt.
#include <string.h>

#include "crypt/crypt_schemes.h"
#include "crypt/hash_constants.h"

namespace kest {

namespace {

// Longer keys are refused with null. The limit bounds the work, since each of the 1000 rounds
// hashes the whole key at least once.
constexpr usize md5_max_key = 30000;

// The message words are kept in the context, so that clearing the context at the end of a hash
// clears everything derived from the key; nothing is cleared per block.
struct md5_context {
  u32 state[4];
  u32 m[16];
  u64 length;
  u8 block[64];
};

constexpr u8 md5_shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline u32 rotl(u32 v, int n) { return (v << n) | (v >> (32 - n)); }

void md5_compress(md5_context &ctx, const u8 *p) {
  u32 *st = ctx.state, *m = ctx.m;
  for (int i = 0; i < 16; ++i)
    m[i] = (u32)p[4 * i] | (u32)p[4 * i + 1] << 8 | (u32)p[4 * i + 2] << 16 | (u32)p[4 * i + 3] << 24;
  u32 a = st[0], b = st[1], c = st[2], d = st[3];
  // The round function and word index are worked out from the old registers before the call shifts
  // them, and a still has its old value when b is computed. The old d, kept in t, becomes a.
  auto step = [&](int i, u32 f, int g) {
    u32 t = d;
    d = c;
    c = b;
    b = b + rotl(a + f + crypt_constants::md5_sines[i] + m[g], md5_shifts[i >> 4][i & 3]);
    a = t;
  };
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) step(i, (b & c) | (~b & d), i);
#pragma GCC unroll 16
  for (int i = 16; i < 32; ++i) step(i, (d & b) | (~d & c), (5 * i + 1) & 15);
#pragma GCC unroll 16
  for (int i = 32; i < 48; ++i) step(i, b ^ c ^ d, (3 * i + 5) & 15);
#pragma GCC unroll 16
  for (int i = 48; i < 64; ++i) step(i, c ^ (b | ~d), (7 * i) & 15);
  st[0] += a;
  st[1] += b;
  st[2] += c;
  st[3] += d;
}

void md5_init(md5_context &c) {
  c.state[0] = 0x67452301;
  c.state[1] = 0xefcdab89;
  c.state[2] = 0x98badcfe;
  c.state[3] = 0x10325476;
  c.length = 0;
}

// length & 63 is the fill of block, so it needs no counter of its own. With 60 bytes held, adding
// 10 completes a block with 4 and stores 6.
void md5_add(md5_context &c, const void *data, usize n) {
  const u8 *p = static_cast<const u8 *>(data);
  usize used = c.length & 63;
  c.length += n;
  if (used) {
    usize take = 64 - used < n ? 64 - used : n;
    memcpy(c.block + used, p, take);
    p += take;
    n -= take;
    if (used + take < 64) return;
    md5_compress(c, c.block);
  }
  for (; n >= 64; p += 64, n -= 64) md5_compress(c, p);
  memcpy(c.block, p, n);
}

void md5_finish(md5_context &c, u8 out[16]) {
  // Must be taken before the padding, because md5_add counts padding bytes in length too.
  u64 bits = c.length * 8;
  u8 pad[72] = {0x80};
  usize used = c.length & 63;
  // Leaves exactly 8 bytes for the length: with 50 used it adds 6, with 60 used it adds 60 and so
  // fills a second block up to 56.
  usize padlen = used < 56 ? 56 - used : 120 - used;
  md5_add(c, pad, padlen);
  for (int i = 0; i < 8; ++i) pad[i] = (u8)(bits >> (8 * i));
  md5_add(c, pad, 8);
  for (int i = 0; i < 16; ++i) out[i] = (u8)(c.state[i / 4] >> (8 * (i % 4)));
}

char *put64(char *o, u32 v, int n) {
  while (n--) {
    *o++ = crypt_alphabet[v & 0x3f];
    v >>= 6;
  }
  return o;
}

}  // namespace

char *md5_crypt(const char *key, const char *setting, char *out) {
  usize kl = strnlen(key, md5_max_key + 1);
  if (kl > md5_max_key) return nullptr;
  const char *salt = setting + 3;
  usize sl = 0;
  while (sl < 8 && salt[sl] && salt[sl] != '$') ++sl;

  md5_context c, alt;
  u8 h[16];
  md5_init(alt);
  md5_add(alt, key, kl);
  md5_add(alt, salt, sl);
  md5_add(alt, key, kl);
  md5_finish(alt, h);

  md5_init(c);
  md5_add(c, key, kl);
  md5_add(c, "$1$", 3);
  md5_add(c, salt, sl);
  // Takes as many digest bytes as the key has: a key of 20 gives 16, then 4.
  for (usize n = kl; n > 0; n -= n > 16 ? 16 : n) md5_add(c, h, n > 16 ? 16 : n);
  // Adds one byte per binary digit of the key length, lowest first; a clear bit takes the key's
  // first byte. Length 5 adds three bytes.
  for (usize n = kl; n; n >>= 1) md5_add(c, (n & 1) ? "" : key, 1);
  md5_finish(c, h);

  // Each round feeds on the digest of the one before, so none can be skipped or reordered. Even
  // rounds start with the digest and end with the key, odd ones the reverse.
  for (int i = 0; i < 1000; ++i) {
    md5_init(c);
    if (i & 1)
      md5_add(c, key, kl);
    else
      md5_add(c, h, 16);
    if (i % 3) md5_add(c, salt, sl);
    if (i % 7) md5_add(c, key, kl);
    if (i & 1)
      md5_add(c, h, 16);
    else
      md5_add(c, key, kl);
    md5_finish(c, h);
  }

  char *o = out;
  memcpy(o, "$1$", 3);
  o += 3;
  memcpy(o, salt, sl);
  o += sl;
  *o++ = '$';
  static constexpr u8 order[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
  // Five groups of three bytes give 20 characters, and h[11], the one byte they leave out, gives 2
  // more.
  for (auto &g : order) o = put64(o, (u32)h[g[0]] << 16 | (u32)h[g[1]] << 8 | h[g[2]], 4);
  o = put64(o, h[11], 2);
  *o = 0;
  crypt_clear(&c, sizeof c);
  crypt_clear(&alt, sizeof alt);
  crypt_clear(h, sizeof h);
  return out;
}

}  // namespace kest
