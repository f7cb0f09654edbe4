// The password-hashing schemes behind crypt and crypt_r, and the DES block cipher behind setkey and
// encrypt. Everything here is pure: no system call, no global state, no library call beyond the
// string functions, so the same code is tested on the host against an independent implementation.
#pragma once

#include "support/types.h"

namespace kest {

// Room for the longest result of any scheme (SHA-512 with a rounds field: 123 characters) and its
// terminator.
inline constexpr usize crypt_output_size = 128;

// The 64 output characters; value 0 is '.'. bcrypt orders them differently.
inline constexpr char crypt_alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr char bcrypt_alphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Each scheme writes its hash string into out (crypt_output_size bytes) and returns out, or returns
// null when the setting or the key is rejected. None checks its own correctness.
char *md5_crypt(const char *key, const char *setting, char *out);
char *sha256_crypt(const char *key, const char *setting, char *out);
char *sha512_crypt(const char *key, const char *setting, char *out);
char *bcrypt_crypt(const char *key, const char *setting, char *out);
char *des_crypt(const char *key, const char *setting, char *out);

// Selects the scheme by the setting's prefix, computes the hash into out, then runs that scheme's
// self-test. Returns out with the hash, or a failure marker ("*", or "x" for a DES setting that
// begins with "*") that can never equal a stored hash.
const char *crypt_hash(const char *key, const char *setting, char *out);

// ---- DES ----

// The sixteen 48-bit subkeys, each as eight 6-bit pieces in the order of the S-boxes.
struct des_key_schedule {
  u8 subkeys[16][8];
};

// key: 64 bits, the first key bit is the most significant (the lowest bit of each byte is parity
// and is ignored).
void des_make_schedule(des_key_schedule &ks, u64 key);
// One DES block with initial and final permutation; decrypt uses the subkeys in reverse order.
u64 des_block(const des_key_schedule &ks, u64 block, bool decrypt);

// Clears memory that held key material; the stores are not removed as dead.
void crypt_clear(void *p, usize n);

}  // namespace kest
