// daemon: detaches the process from its terminal and session, in a grandchild of the caller.
#include <fcntl.h>
#include <unistd.h>

#include "support/export.h"

extern "C" KEST_EXPORT int daemon(int nochdir, int noclose) {
  if (!nochdir && chdir("/") < 0) return -1;
  if (!noclose) {
    int fd = open("/dev/null", O_RDWR);
    if (fd < 0) return -1;
    int failed = 0;
    for (int target = 0; target < 3; ++target)
      if (dup2(fd, target) < 0) failed = 1;
    if (fd > 2) close(fd);
    if (failed) return -1;
  }
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid) _exit(0);
  if (setsid() < 0) return -1;
  pid = fork();
  if (pid < 0) return -1;
  if (pid) _exit(0);
  return 0;
}
