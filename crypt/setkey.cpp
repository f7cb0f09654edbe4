// setkey and encrypt: one DES block at a time with a process-wide key schedule, every bit in a byte
// of its own.
#include <crypt.h>
#include <stdlib.h>
#include <unistd.h>

#include "crypt/crypt_schemes.h"
#include "support/export.h"

using namespace kest;

namespace {

constinit des_key_schedule shared_schedule;

u64 pack_bits(const char *bits) {
  u64 v = 0;
  for (int i = 0; i < 64; ++i) v = v << 1 | (u64)(bits[i] & 1);
  return v;
}

}  // namespace

extern "C" {

KEST_EXPORT void setkey(const char *key) {
  u64 k = pack_bits(key);
  des_make_schedule(shared_schedule, k);
  crypt_clear(&k, sizeof k);
}

KEST_EXPORT void encrypt(char *block, int decrypt) {
  u64 v = des_block(shared_schedule, pack_bits(block), decrypt != 0);
  for (int i = 0; i < 64; ++i) block[i] = (char)((v >> (63 - i)) & 1);
}

}
