/* crypt, crypt_r, setkey and encrypt through the library's exported names: one published vector of
 * each scheme, the failure markers, and a DES block round trip. The schemes themselves are tested
 * in depth on the host (tests/crypt/host). */
#define _GNU_SOURCE
#include <crypt.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ktest.h"

static const struct {
  const char *key, *setting, *hash;
} vectors[] = {
    {"test", "ab", "abgOeLfPimXQo"},
    {"test", "_J9..salt", "_J9..salthGVxOQgfL1M"},
    {"password", "$1$saltsalt", "$1$saltsalt$qjXMvbEw8oaL.CzflDtaK/"},
    {"Hello world!", "$5$saltstring", "$5$saltstring$5B8vYYiY.CVt1RlTTf8KbXBH3hsxY/GNooZaBBGWEc5"},
    {"Hello world!", "$6$saltstring",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1"},
    {"the minimum number is still observed", "$5$rounds=10$roundstoolow",
     "$5$rounds=1000$roundstoolow$yfvwcWrQ8l/K0DAWyuPMDNHpIVlTQebY9l/gL972bIC"},
    {"U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.", "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW"},
    {"\xa3", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.", "$2x$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
    {"\xa3", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.", "$2y$05$/OK.fbVrR/bpIqNJ5ianF.Sa7shbm4.OzKpvFnX1pQLmQW96oUlCq"},
    {"\xff\xff\xa3", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.", "$2a$05$/OK.fbVrR/bpIqNJ5ianF.nqd1wy.pTMdcvrRWxyiGL2eMz.2a85."},
    {"\xff\xff\xa3", "$2b$05$/OK.fbVrR/bpIqNJ5ianF.", "$2b$05$/OK.fbVrR/bpIqNJ5ianF.CE5elHaaO4EbggVDjb8P19RukzXSM3e"},
};

static const struct {
  const char *setting, *marker;
} rejected[] = {
    {"$6$rounds=10000000$x$", "*"},
    {"$2a$20$CCCCCCCCCCCCCCCCCCCCC.", "*"},
    {"$2q$05$CCCCCCCCCCCCCCCCCCCCC.", "*"},
    {"$5$sa:lt$", "*"},
    {":x", "*"},
    {"*", "x"},
    {"_....salt", "*"},
};

static void to_bits(unsigned long long v, char bits[64]) {
  for (int i = 0; i < 64; i++) bits[i] = (char)((v >> (63 - i)) & 1);
}

static unsigned long long from_bits(const char bits[64]) {
  unsigned long long v = 0;
  for (int i = 0; i < 64; i++) v = v << 1 | (unsigned)(bits[i] & 1);
  return v;
}

int main(void) {
  struct crypt_data data;
  for (unsigned i = 0; i < sizeof vectors / sizeof vectors[0]; i++) {
    KT_CHECK_STR(crypt(vectors[i].key, vectors[i].setting), vectors[i].hash);
    memset(&data, 0xa5, sizeof data);
    data.initialized = 0;
    char *r = crypt_r(vectors[i].key, vectors[i].setting, &data);
    KT_CHECK_STR(r, vectors[i].hash);
    /* The result lives in the caller's record. */
    KT_CHECK(r >= (char *)&data && r < (char *)(&data + 1));
  }
  /* Nothing of the key is left in the caller's record. */
  static const char secret[] = "Secret-Key-7q";
  for (unsigned i = 0; i < sizeof vectors / sizeof vectors[0]; i++) {
    memset(&data, 0, sizeof data);
    crypt_r(secret, vectors[i].setting, &data);
    KT_CHECK(memmem(&data, sizeof data, secret, sizeof secret - 1) == NULL);
  }
  for (unsigned i = 0; i < sizeof rejected / sizeof rejected[0]; i++) {
    KT_CHECK_STR(crypt("key", rejected[i].setting), rejected[i].marker);
    KT_CHECK_STR(crypt_r("key", rejected[i].setting, &data), rejected[i].marker);
  }
  char long_key[300];
  memset(long_key, 'k', sizeof long_key - 1);
  long_key[sizeof long_key - 1] = 0;
  KT_CHECK_STR(crypt(long_key, "$5$salt$"), "*");

  /* The classic worked example of the DES standard's literature: key 133457799BBCDFF1,
   * plaintext 0123456789ABCDEF, ciphertext 85E813540F0AB405. */
  char key[64], block[64];
  to_bits(0x133457799BBCDFF1ull, key);
  setkey(key);
  to_bits(0x0123456789ABCDEFull, block);
  encrypt(block, 0);
  KT_CHECK(from_bits(block) == 0x85E813540F0AB405ull);
  encrypt(block, 1);
  KT_CHECK(from_bits(block) == 0x0123456789ABCDEFull);
  /* Only the lowest bit of each byte counts. */
  for (int i = 0; i < 64; i++) block[i] = (char)(block[i] | 0x10);
  encrypt(block, 0);
  KT_CHECK(from_bits(block) == 0x85E813540F0AB405ull);
  return kt_finish();
}
