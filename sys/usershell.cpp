// getusershell, setusershell, endusershell: the list of login shells in /etc/shells.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "support/export.h"

namespace {

// Without /etc/shells the list is the two traditional shells.
constexpr char fallback_list[] = "/bin/sh\n/bin/csh\n";

FILE *shells;
const char *fallback_next;  // position in fallback_list while it stands in, else null
char *line;
size_t capacity;
char fallback_line[sizeof fallback_list];

}  // namespace

extern "C" {

KEST_EXPORT void endusershell(void) {
  if (shells) fclose(shells);
  shells = nullptr;
  fallback_next = nullptr;
}

KEST_EXPORT void setusershell(void) {
  if (shells || fallback_next) return;
  shells = fopen("/etc/shells", "rbe");
  if (!shells) fallback_next = fallback_list;
}

KEST_EXPORT char *getusershell(void) {
  if (!shells && !fallback_next) setusershell();
  if (fallback_next) {
    if (!*fallback_next) return nullptr;
    const char *end = strchr(fallback_next, '\n');
    size_t n = (size_t)(end - fallback_next);
    memcpy(fallback_line, fallback_next, n);
    fallback_line[n] = 0;
    fallback_next = end + 1;
    return fallback_line;
  }
  ssize_t n = getline(&line, &capacity, shells);
  if (n <= 0) return nullptr;
  if (line[n - 1] == '\n') line[n - 1] = 0;
  return line;
}

}
