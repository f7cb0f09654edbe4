// crypt and crypt_r.
#include <crypt.h>
#include <unistd.h>

#include "crypt/crypt_schemes.h"
#include "support/export.h"

using namespace kest;

static_assert(sizeof(((crypt_data *)nullptr)->__output) >= crypt_output_size);

namespace {

constinit crypt_data shared_data;

}  // namespace

extern "C" {

// The hash goes into the caller's record; the schemes keep their key-dependent state on the stack
// and clear it before returning. The marker strings are constants, so a failure is returned as a
// copy in the record as well: the result is always the caller's buffer.
KEST_EXPORT char *crypt_r(const char *key, const char *setting, struct crypt_data *__restrict data) {
  char *out = data->__output;
  const char *r = crypt_hash(key, setting, out);
  if (r != out) {
    out[0] = r[0];
    out[1] = 0;
  }
  return out;
}

KEST_EXPORT char *crypt(const char *key, const char *setting) { return crypt_r(key, setting, &shared_data); }

}
