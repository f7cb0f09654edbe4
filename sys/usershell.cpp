// getusershell, setusershell, endusershell: the list of login shells in /etc/shells.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "support/export.h"

namespace {

// Without /etc/shells the list is the two traditional shells.
constexpr char fallback_list[] = "/bin/sh\n/bin/csh\n";

FILE *shells;
char *line;
size_t capacity;

}  // namespace

extern "C" {

KEST_EXPORT void endusershell(void) {
  if (shells) fclose(shells);
  shells = nullptr;
}

KEST_EXPORT void setusershell(void) {
  if (shells) return;
  shells = fopen("/etc/shells", "rbe");
  // A read-only memory stream never writes to its buffer.
  if (!shells) shells = fmemopen(const_cast<char *>(fallback_list), sizeof fallback_list - 1, "rb");
}

KEST_EXPORT char *getusershell(void) {
  if (!shells) setusershell();
  if (!shells) return nullptr;
  ssize_t n = getline(&line, &capacity, shells);
  if (n <= 0) return nullptr;
  if (line[n - 1] == '\n') line[n - 1] = 0;
  return line;
}

}
