// nftw and ftw: depth-first walk of a file tree with one callback per object.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/export.h"

namespace {

using walk_fn = int (*)(const char *, const struct stat *, int, struct FTW *);

// One object on the path down from the start. Each record lives in its walk call's stack frame and
// links to the caller's, so the chain is valid only while the recursion is below it.
struct ancestor {
  dev_t dev;
  ino_t ino;
  int level;
  const ancestor *parent;
};

// path holds PATH_MAX + 1 bytes; path[0..length) names the object, whose last component starts
// at path[base].
int walk(char *path, size_t length, size_t base, walk_fn fn, int fd_limit, int flags, const ancestor *parent) {
  struct stat st;
  int type;
  if (flags & FTW_PHYS) {
    if (lstat(path, &st) < 0) {
      // An object that may not be examined is still reported, with a zeroed stat; other errors end
      // the walk.
      if (errno != EACCES) return -1;
      memset(&st, 0, sizeof st);
      type = FTW_NS;
    } else if (S_ISDIR(st.st_mode)) {
      type = (flags & FTW_DEPTH) ? FTW_DP : FTW_D;
    } else if (S_ISLNK(st.st_mode)) {
      type = FTW_SL;
    } else {
      type = FTW_F;
    }
  } else if (stat(path, &st) < 0) {
    if (errno == EACCES) {
      memset(&st, 0, sizeof st);
      type = FTW_NS;
    } else if (errno == ENOENT && lstat(path, &st) == 0) {
      // stat found no target but lstat found the link, so it dangles; st now describes the link
      // itself.
      type = FTW_SLN;
    } else {
      return -1;
    }
  } else {
    type = S_ISDIR(st.st_mode) ? ((flags & FTW_DEPTH) ? FTW_DP : FTW_D) : FTW_F;
  }

  // Returning 0 skips this object while its siblings go on. FTW_NS is exempt because its zeroed
  // st_dev means nothing.
  if ((flags & FTW_MOUNT) && parent && type != FTW_NS && st.st_dev != parent->dev) return 0;

  struct FTW position;
  position.level = parent ? parent->level + 1 : 0;
  position.base = (int)base;

  ancestor self = {st.st_dev, st.st_ino, position.level, parent};

  int dfd = -1, open_error = 0;
  if (type == FTW_D || type == FTW_DP) {
    // Opened before the callback so that an unreadable directory can be reported as FTW_DNR. Other
    // failures wait in open_error until the callback has had its turn.
    dfd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
      if (errno == EACCES) type = FTW_DNR;
      else open_error = errno;
    } else if (fd_limit <= 0) {
      // No levels are left, so the open only tested readability. With a limit of 1 the starting
      // directory is read, and its subdirectories are reported but not entered.
      close(dfd);
      dfd = -1;
    }
  }

  if (!(flags & FTW_DEPTH)) {
    int r = fn(path, &st, type, &position);
    if (r) {
      if (dfd >= 0) close(dfd);
      return r;
    }
  }

  // A directory with the device and inode of an ancestor was reached through a loop; it is
  // reported but not entered, or the recursion would repeat.
  bool cycle = false;
  if (type == FTW_D || type == FTW_DP)
    for (const ancestor *a = parent; a; a = a->parent)
      if (a->dev == st.st_dev && a->ino == st.st_ino) cycle = true;

  if ((type == FTW_D || type == FTW_DP) && !cycle && fd_limit > 0) {
    if (open_error) {
      errno = open_error;
      return -1;
    }
    DIR *d = fdopendir(dfd);
    if (!d) {
      close(dfd);
      return -1;
    }
    // The stream owns the descriptor now and closedir releases it; -1 keeps the close below from
    // doing so again.
    dfd = -1;
    struct dirent *e;
    int r = 0;
    while ((e = readdir(d))) {
      const char *name = e->d_name;
      if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
      size_t n = strlen(name);
      // For "/tmp" (length 4) the name goes at 5, after an added slash; for "/" (length 1) it goes
      // at 1.
      size_t at = (length && path[length - 1] == '/') ? length : length + 1;
      // at + n is the index of the terminator, and PATH_MAX is the buffer's last index.
      if (at + n > PATH_MAX) {
        closedir(d);
        errno = ENAMETOOLONG;
        return -1;
      }
      path[at - 1] = '/';
      memcpy(path + at, name, n + 1);
      r = walk(path, at + n, at, fn, fd_limit - 1, flags, &self);
      // All levels share one buffer, so the child's name is cut off before the next entry or
      // callback.
      path[length] = 0;
      if (r) break;
    }
    closedir(d);
    if (r) return r;
  }
  if (dfd >= 0) close(dfd);
  path[length] = 0;

  if (flags & FTW_DEPTH) return fn(path, &st, type, &position);
  return 0;
}

}  // namespace

extern "C" {

// A limit of zero or less returns 0 without calling fn. Otherwise a non-zero result from fn stops
// the walk and is returned.
KEST_EXPORT int nftw(const char *path, walk_fn fn, int fd_limit, int flags) {
  if (fd_limit <= 0) return 0;
  size_t length = strlen(path);
  if (length > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  char buffer[PATH_MAX + 1];
  memcpy(buffer, path, length + 1);
  int cancel_state;
  // Cancellation in mid-walk would leave the directory streams of the levels above open.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
  // The last component of the starting path begins after its last '/' that is not a trailing one.
  size_t base = length;
  while (base > 1 && buffer[base - 1] == '/') --base;
  while (base > 0 && buffer[base - 1] != '/') --base;
  // For "/usr/lib/" base is 5, the start of "lib/".
  int r = walk(buffer, length, base, fn, fd_limit, flags, nullptr);
  pthread_setcancelstate(cancel_state, nullptr);
  return r;
}

// ftw's callback takes three arguments; calling it through the four-argument type is what the
// AArch64 procedure-call standard allows (the extra argument register is ignored).
KEST_EXPORT int ftw(const char *path, int (*fn)(const char *, const struct stat *, int), int fd_limit) {
  // FTW_PHYS makes symbolic links get reported as such rather than followed.
  return nftw(path, reinterpret_cast<walk_fn>(reinterpret_cast<void *>(fn)), fd_limit, FTW_PHYS);
}

}
