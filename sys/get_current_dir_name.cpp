// get_current_dir_name: $PWD when it still names the working directory, else getcwd's answer.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/export.h"

extern "C" KEST_EXPORT char *get_current_dir_name(void) {
  const char *pwd = getenv("PWD");
  struct stat named, dot;
  if (pwd && *pwd && stat(pwd, &named) == 0 && stat(".", &dot) == 0 && named.st_dev == dot.st_dev &&
      named.st_ino == dot.st_ino)
    return strdup(pwd);
  return getcwd(nullptr, 0);
}
