// The extended-attribute calls: set, get, list and remove, each by path, by path without
// following a final link, and by descriptor.
#include <sys/xattr.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Thin wrappers that hand their arguments unchanged to one system call each and pass the raw
// result through finish_syscall. Setting and removing yield just a status, so narrowing to int
// loses nothing; getting and listing yield byte counts and keep ssize_t.
KEST_EXPORT int setxattr(const char *path, const char *name, const void *value, size_t size, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_setxattr, path, name, value, size, flags));
}
KEST_EXPORT int lsetxattr(const char *path, const char *name, const void *value, size_t size, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_lsetxattr, path, name, value, size, flags));
}
KEST_EXPORT int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

// With size 0 the kernel writes nothing and returns the value's current length, so callers can
// size a buffer first. The value may grow between the two calls, so the second can still fail with
// ERANGE.
KEST_EXPORT ssize_t getxattr(const char *path, const char *name, void *value, size_t size) {
  return finish_syscall(raw_syscall(SYS_getxattr, path, name, value, size));
}
KEST_EXPORT ssize_t lgetxattr(const char *path, const char *name, void *value, size_t size) {
  return finish_syscall(raw_syscall(SYS_lgetxattr, path, name, value, size));
}
KEST_EXPORT ssize_t fgetxattr(int fd, const char *name, void *value, size_t size) {
  return finish_syscall(raw_syscall(SYS_fgetxattr, fd, name, value, size));
}

// The names come back to back, each ended by a zero byte, and the result counts those bytes, not
// the names.
KEST_EXPORT ssize_t listxattr(const char *path, char *list, size_t size) {
  return finish_syscall(raw_syscall(SYS_listxattr, path, list, size));
}
KEST_EXPORT ssize_t llistxattr(const char *path, char *list, size_t size) {
  return finish_syscall(raw_syscall(SYS_llistxattr, path, list, size));
}
KEST_EXPORT ssize_t flistxattr(int fd, char *list, size_t size) {
  return finish_syscall(raw_syscall(SYS_flistxattr, fd, list, size));
}

KEST_EXPORT int removexattr(const char *path, const char *name) {
  return (int)finish_syscall(raw_syscall(SYS_removexattr, path, name));
}
KEST_EXPORT int lremovexattr(const char *path, const char *name) {
  return (int)finish_syscall(raw_syscall(SYS_lremovexattr, path, name));
}
KEST_EXPORT int fremovexattr(int fd, const char *name) {
  return (int)finish_syscall(raw_syscall(SYS_fremovexattr, fd, name));
}

}
