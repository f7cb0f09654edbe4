// The DES block cipher and the DES-based password schemes: the traditional one (two salt
// characters, the first eight key characters, 25 encryptions) and the extended one ("_", four
// characters of iteration count and four of salt, keys of any length folded in).
//
// Bits are numbered as in the DES standard: bit 1 is the most significant bit of a block, key or
// half-block. The cipher works in the domain after the initial permutation; repeated encryptions
// skip the final/initial permutation pair in between, which cancel.
#include "crypt/crypt_schemes.h"

namespace kest {

namespace {

constexpr u8 initial_permutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};

constexpr u8 round_permutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr u8 key_choice_1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43, 35, 27,
    19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr u8 key_choice_2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

constexpr u8 key_shifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr u8 sboxes[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// Every row of every S-box is a permutation of 0..15, and the permutations are permutations.
constexpr bool tables_are_permutations() {
  for (auto &box : sboxes)
    for (auto &row : box) {
      unsigned seen = 0;
      for (u8 v : row) seen |= 1u << v;
      if (seen != 0xffff) return false;
    }
  u64 seen = 0;
  for (u8 v : initial_permutation) seen |= 1ull << (v - 1);
  if (seen != ~0ull) return false;
  u32 seen32 = 0;
  for (u8 v : round_permutation) seen32 |= 1u << (v - 1);
  return seen32 == ~0u;
}
static_assert(tables_are_permutations());

constexpr u64 permute(u64 in, const u8 *table, int out_bits, int in_bits) {
  u64 out = 0;
  for (int i = 0; i < out_bits; ++i) out = out << 1 | ((in >> (in_bits - table[i])) & 1);
  return out;
}

struct final_table {
  u8 v[64];
};
constexpr final_table make_final_permutation() {
  final_table t{};
  for (int i = 0; i < 64; ++i) t.v[initial_permutation[i] - 1] = (u8)(i + 1);
  return t;
}
constexpr final_table final_permutation = make_final_permutation();

// S-box i and the round permutation together: the permuted 32-bit contribution of each 6-bit input.
struct sp_tables {
  u32 v[8][64];
};
constexpr sp_tables make_sp() {
  sp_tables t{};
  for (int i = 0; i < 8; ++i)
    for (int x = 0; x < 64; ++x) {
      int row = ((x >> 4) & 2) | (x & 1), col = (x >> 1) & 15;
      u32 s = (u32)sboxes[i][row][col] << (28 - 4 * i);
      t.v[i][x] = (u32)permute(s, round_permutation, 32, 32);
    }
  return t;
}
constexpr sp_tables sp = make_sp();

inline u32 rotr(u32 v, int n) {
  n &= 31;
  return n ? (v >> n) | (v << (32 - n)) : v;
}

// The round function with the salt: salt bit k (0 = least significant) exchanges bits k and k + 24
// of the 48-bit expansion; masks[c] holds the exchange bits of expansion pieces c and c + 4.
inline u32 feistel(u32 r, const u8 *k, const u8 *masks) {
  u8 e[8];
  for (int i = 0; i < 8; ++i) e[i] = (u8)(rotr(r, 27 - 4 * i) & 0x3f);
  for (int i = 0; i < 4; ++i) {
    u8 t = (u8)((e[i] ^ e[i + 4]) & masks[i]);
    e[i] ^= t;
    e[i + 4] ^= t;
  }
  u32 out = 0;
  for (int i = 0; i < 8; ++i) out |= sp.v[i][e[i] ^ k[i]];
  return out;
}

void salt_masks(u32 salt, u8 masks[4]) {
  for (int c = 0; c < 4; ++c) {
    masks[c] = 0;
    for (int j = 0; j < 6; ++j)
      if (salt >> (6 * c + j) & 1) masks[c] |= (u8)(1 << (5 - j));
  }
}

// count encryptions of block (already initially permuted) with the salt; returns the result after
// the final permutation.
u64 des_iterate(const des_key_schedule &ks, u64 block, u32 salt, u32 count, bool decrypt) {
  u8 masks[4];
  salt_masks(salt, masks);
  u32 l = (u32)(block >> 32), r = (u32)block;
  while (count--) {
    for (int round = 0; round < 16; ++round) {
      u32 t = r;
      r = l ^ feistel(r, ks.subkeys[decrypt ? 15 - round : round], masks);
      l = t;
    }
    u32 t = l;
    l = r;
    r = t;
  }
  return permute((u64)l << 32 | r, final_permutation.v, 64, 64);
}

int alphabet_value(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 38;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
  if (c >= '.' && c <= '9') return c - '.';
  return -1;
}

// The traditional salt mapping: characters outside the alphabet map by the range they fall in.
int salt_value_by_range(unsigned char c) {
  int v = c;
  if (v > 'Z') v -= 6;
  if (v > '9') v -= 7;
  return (v - '.') & 0x3f;
}

u64 key_block(const char *&key) {
  u64 k = 0;
  for (int i = 0; i < 8; ++i) {
    k = k << 8 | (u8)((unsigned char)*key << 1);
    if (*key) ++key;
  }
  return k;
}

void put_hash(u64 v, char *out) {
  // 64 bits and two zero bits, six at a time from the most significant.
  for (int i = 0; i < 11; ++i) {
    int shift = 58 - 6 * i;
    u64 piece = shift >= 0 ? v >> shift : v << -shift;
    out[i] = crypt_alphabet[piece & 0x3f];
  }
  out[11] = 0;
}

}  // namespace

void des_make_schedule(des_key_schedule &ks, u64 key) {
  u64 cd = permute(key, key_choice_1, 56, 64);
  u32 c = (u32)(cd >> 28) & 0xfffffff, d = (u32)cd & 0xfffffff;
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < key_shifts[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0xfffffff;
      d = ((d << 1) | (d >> 27)) & 0xfffffff;
    }
    u64 sub = permute((u64)c << 28 | d, key_choice_2, 48, 56);
    for (int i = 0; i < 8; ++i) ks.subkeys[round][i] = (u8)((sub >> (42 - 6 * i)) & 0x3f);
  }
}

u64 des_block(const des_key_schedule &ks, u64 block, bool decrypt) {
  return des_iterate(ks, permute(block, initial_permutation, 64, 64), 0, 1, decrypt);
}

char *des_crypt(const char *key, const char *setting, char *out) {
  des_key_schedule ks;
  u32 salt = 0, count;
  int prefix;
  if (setting[0] == '_') {
    count = 0;
    for (int i = 0; i < 8; ++i) {
      int v = alphabet_value((unsigned char)setting[1 + i]);
      if (v < 0) return nullptr;
      if (i < 4)
        count |= (u32)v << (6 * i);
      else
        salt |= (u32)v << (6 * (i - 4));
    }
    if (count == 0) return nullptr;
    u64 k = key_block(key);
    des_make_schedule(ks, k);
    while (*key) {
      // Fold the next eight characters into the key encrypted with itself.
      k = des_block(ks, k, false);
      for (int i = 0; i < 8 && *key; ++i, ++key) k ^= (u64)(u8)((unsigned char)*key << 1) << (56 - 8 * i);
      des_make_schedule(ks, k);
    }
    crypt_clear(&k, sizeof k);
    prefix = 9;
  } else {
    for (int i = 0; i < 2; ++i) {
      unsigned char c = (unsigned char)setting[i];
      if (c == 0 || c == '\n' || c == ':') return nullptr;
      salt |= (u32)salt_value_by_range(c) << (6 * i);
    }
    count = 25;
    des_make_schedule(ks, key_block(key));
    prefix = 2;
  }
  u64 h = des_iterate(ks, 0, salt, count, false);
  crypt_clear(&ks, sizeof ks);
  for (int i = 0; i < prefix; ++i) out[i] = setting[i];
  put_hash(h, out + prefix);
  return out;
}

}  // namespace kest
