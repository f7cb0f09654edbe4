// getpid and getppid: they cannot fail.
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

extern "C" {

KEST_EXPORT pid_t getpid() { return (pid_t)kest::raw_syscall(SYS_getpid); }

KEST_EXPORT pid_t getppid() { return (pid_t)kest::raw_syscall(SYS_getppid); }

}
