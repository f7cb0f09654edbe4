// basename (also __xpg_basename) and dirname: both may modify their argument.
#include <libgen.h>
#include <string.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT char *basename(char *path) {
  if (!path || !*path) return const_cast<char *>(".");
  size_t end = strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  // The result points into path, so trailing slashes are cut in place: "a/b//" becomes "a/b" and
  // yields "b".
  path[end] = 0;
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  if (start == end) return path + end - 1;  // only slashes: "/"
  return path + start;
}
KEST_ALIAS(basename, __xpg_basename);

KEST_EXPORT char *dirname(char *path) {
  if (!path || !*path) return const_cast<char *>(".");
  size_t end = strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  while (end > 0 && path[end - 1] != '/') --end;
  // No slash is left, as with "usr" or "usr/".
  if (end == 0) return const_cast<char *>(".");
  while (end > 1 && path[end - 1] == '/') --end;
  // For "a//b/" end goes 4, 3, 1, giving "a"; "/usr" stops at 1 and keeps the root slash.
  path[end] = 0;
  return path;
}

}
