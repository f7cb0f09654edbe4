// strtok, strtok_r and strsep.
#include "string/string_core.h"

namespace kest {

char *strtok_r(char *__restrict s, const char *__restrict delim, char **__restrict save) {
  // A null *save marks a string used up, so further calls with a null s keep returning null.
  if (!s && !(s = *save)) return nullptr;
  s += strspn(s, delim);
  if (!*s) {
    *save = nullptr;
    return nullptr;
  }
  // s is on a non-delimiter here, so a token is never empty: "a,,b" split at "," gives "a", leaves
  // *save at ",b", then gives "b" and leaves it null.
  char *end = s + strcspn(s, delim);
  if (*end) {
    *end = 0;
    *save = end + 1;
  } else {
    *save = nullptr;
  }
  return s;
}

namespace {
// strtok's position after the last token: one process-wide pointer, unguarded.
constinit char *strtok_position = nullptr;
}  // namespace

char *strtok(char *__restrict s, const char *__restrict delim) { return strtok_r(s, delim, &strtok_position); }

// Unlike strtok, consecutive delimiters give empty tokens.
char *strsep(char **sp, const char *delim) {
  char *s = *sp;
  if (!s) return nullptr;
  // No delimiters are skipped first: "a,,b" split at "," gives "a", "" and "b", and an empty
  // string gives one empty token before the null.
  char *end = s + strcspn(s, delim);
  if (*end) {
    *end = 0;
    *sp = end + 1;
  } else {
    *sp = nullptr;
  }
  return s;
}

}  // namespace kest

#ifndef KEST_HOST_TEST
extern "C" {
KEST_EXPORT KEST_STRING_SHELL char *strtok_r(char *__restrict s, const char *__restrict delim, char **__restrict save) {
  return kest::strtok_r(s, delim, save);
}
KEST_EXPORT KEST_STRING_SHELL char *strtok(char *__restrict s, const char *__restrict delim) {
  return kest::strtok(s, delim);
}
KEST_EXPORT KEST_STRING_SHELL char *strsep(char **sp, const char *delim) { return kest::strsep(sp, delim); }
}
#endif
