// setenv, putenv, unsetenv and clearenv.
//
// Ownership: the library frees exactly the strings it allocated itself (setenv's name=value
// strings, listed in owned_env_strings) and reallocates only the array it allocated itself
// (owned_environ_array). The kernel's strings and array, and strings handed over by putenv, are
// never freed. No locks: concurrent changes to the environment are the program's business.
#include <errno.h>
#include <stdlib.h>

#include "runtime/environment.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

namespace kest {
namespace {

constinit char **owned_environ_array = nullptr;
constinit char **owned_env_strings = nullptr;
constinit usize owned_env_count = 0;

usize name_length(const char *s) {
  usize l = 0;
  while (s[l] && s[l] != '=') ++l;
  return l;
}

bool same_bytes(const char *a, const char *b, usize n) {
  for (usize i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

int fail(int error) {
  current_thread()->errno_value = error;
  return -1;
}

}  // namespace

void track_owned_string(char *old, char *replacement) {
  bool pending = replacement != nullptr;
  for (usize i = 0; i < owned_env_count; ++i) {
    if (owned_env_strings[i] == old) {
      owned_env_strings[i] = pending ? replacement : nullptr;
      free(old);
      return;
    }
    // A free slot met on the way takes the new string; the walk goes on looking for `old`.
    if (pending && !owned_env_strings[i]) {
      owned_env_strings[i] = replacement;
      pending = false;
    }
  }
  if (!pending) return;
  auto **grown = static_cast<char **>(realloc(owned_env_strings, (owned_env_count + 1) * sizeof(char *)));
  if (!grown) return;  // not tracked: the string is simply never freed
  owned_env_strings = grown;
  owned_env_strings[owned_env_count++] = replacement;
}

int insert_env_string(char *string, usize l, char *tracked) {
  usize i = 0;
  if (__environ) {
    for (; __environ[i]; ++i) {
      if (same_bytes(__environ[i], string, l + 1)) {
        char *old = __environ[i];
        __environ[i] = string;
        track_owned_string(old, tracked);
        return 0;
      }
    }
  }
  char **grown;
  if (__environ && __environ == owned_environ_array) {
    grown = static_cast<char **>(realloc(owned_environ_array, (i + 2) * sizeof(char *)));
    if (!grown) {
      free(tracked);
      return -1;
    }
  } else {
    grown = static_cast<char **>(malloc((i + 2) * sizeof(char *)));
    if (!grown) {
      free(tracked);
      return -1;
    }
    for (usize k = 0; k < i; ++k) grown[k] = __environ[k];
    free(owned_environ_array);
  }
  grown[i] = string;
  grown[i + 1] = nullptr;
  __environ = owned_environ_array = grown;
  if (tracked) track_owned_string(nullptr, tracked);
  return 0;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int setenv(const char *name, const char *value, int overwrite) {
  if (!name) return fail(EINVAL);
  usize l = name_length(name);
  if (l == 0 || name[l]) return fail(EINVAL);
  if (!overwrite && getenv(name)) return 0;
  usize vl = 0;
  while (value[vl]) ++vl;
  auto *s = static_cast<char *>(malloc(l + vl + 2));
  if (!s) return -1;
  for (usize k = 0; k < l; ++k) s[k] = name[k];
  s[l] = '=';
  for (usize k = 0; k <= vl; ++k) s[l + 1 + k] = value[k];
  return insert_env_string(s, l, s);
}

KEST_EXPORT int unsetenv(const char *name) {
  usize l = name_length(name);
  if (l == 0 || name[l]) return fail(EINVAL);
  if (!__environ) return 0;
  char **to = __environ, **from = __environ;
  for (; *from; ++from) {
    if (same_bytes(*from, name, l) && (*from)[l] == '=') {
      track_owned_string(*from, nullptr);
      continue;
    }
    *to++ = *from;
  }
  if (to != from) *to = nullptr;
  return 0;
}

// The program's string itself becomes the entry; a bare name (no '=') removes the variable.
KEST_EXPORT int putenv(char *string) {
  usize l = name_length(string);
  if (l == 0 || !string[l]) return unsetenv(string);
  return insert_env_string(string, l, nullptr);
}

// The array itself stays: it may be the kernel's or the program's.
KEST_EXPORT int clearenv() {
  char **e = __environ;
  __environ = nullptr;
  if (e)
    for (; *e; ++e) track_owned_string(*e, nullptr);
  return 0;
}

}
