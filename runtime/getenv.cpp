// getenv and secure_getenv.
#include "runtime/thread_descriptor.h"
#include "support/export.h"

extern "C" char **__environ;

extern "C" {

KEST_EXPORT char *getenv(const char *name) {
  kest::usize l = 0;
  while (name[l] && name[l] != '=') ++l;
  // An empty name, or one containing '=', can match no entry.
  if (l == 0 || name[l] == '=' || !__environ) return nullptr;
  for (char **e = __environ; *e; ++e) {
    const char *s = *e;
    kest::usize i = 0;
    while (i < l && s[i] == name[i]) ++i;
    // Testing for '=' at l keeps "PATH" from matching "PATHS=x". The result points into the
    // environment string itself, not a copy.
    if (i == l && s[l] == '=') return const_cast<char *>(s + l + 1);
  }
  return nullptr;
}

// Privileged programs must not trust their environment.
KEST_EXPORT char *secure_getenv(const char *name) { return kest::libc_globals.secure_mode ? nullptr : getenv(name); }

}
