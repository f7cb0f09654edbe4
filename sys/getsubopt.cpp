// getsubopt: one "name" or "name=value" item of a comma-separated list.
#include <stdlib.h>
#include <string.h>

#include "support/export.h"

// Ends the first item at its comma, moves *optionp past it (or to the end of the string) and
// returns the index of the matching token, or -1.
extern "C" KEST_EXPORT int getsubopt(char **optionp, char *const *tokens, char **valuep) {
  char *s = *optionp;
  *valuep = nullptr;
  char *comma = strchr(s, ',');
  if (comma) {
    *comma = 0;
    *optionp = comma + 1;
  } else {
    *optionp = s + strlen(s);
  }
  for (int i = 0; tokens[i]; ++i) {
    size_t n = strlen(tokens[i]);
    if (strncmp(s, tokens[i], n) != 0) continue;
    if (s[n] == '=') {
      *valuep = s + n + 1;
      return i;
    }
    // "rows" tested against "ro" finds 'w' here, so a mere prefix does not match.
    if (!s[n]) return i;
  }
  return -1;
}
