// cuserid: the login name of the effective user.
#include <pwd.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "support/export.h"

// Copies the effective user's login name into buf or, when buf is null, into a static array that
// later calls overwrite.
extern "C" KEST_EXPORT char *cuserid(char *buf) {
  static char own[L_cuserid];
  char *out = buf ? buf : own;
  struct passwd record, *found = nullptr;
  char lines[2048];
  if (getpwuid_r(geteuid(), &record, lines, sizeof lines, &found) != 0 || !found ||
      strlen(found->pw_name) >= L_cuserid) {
    // On failure the caller's buffer holds an empty string; without one the result is null.
    if (buf) buf[0] = 0;
    return buf;
  }
  strcpy(out, found->pw_name);
  return out;
}
