// scandir: the entries of a directory that a filter accepts, copied into memory from malloc and
// sorted.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/directory_stream.h"

using namespace kest;

namespace {

using entry_order = int (*)(const struct dirent **, const struct dirent **);

int compare_entries(const void *a, const void *b, void *order) {
  // The elements are the array's struct dirent pointers, which the order reads but does not change.
  auto entry = [](const void *p) { return const_cast<const struct dirent **>(static_cast<const struct dirent *const *>(p)); };
  return reinterpret_cast<entry_order>(order)(entry(a), entry(b));
}

}  // namespace

extern "C" KEST_EXPORT int scandir(const char *path, struct dirent ***list, int (*filter)(const struct dirent *),
                                   entry_order order) {
  DIR *d = opendir(path);
  if (!d) return -1;
  i32 &error = current_thread()->errno_value;
  i32 saved = error;
  struct dirent **names = nullptr;
  usize count = 0, capacity = 0;
  // errno is cleared before each read, so that what is left at the end tells a read error or an
  // allocation failure from the end of the directory.
  for (;;) {
    error = 0;
    struct dirent *e = readdir(d);
    if (!e) break;
    if (filter && !filter(e)) continue;
    if (count == capacity) {
      // The count is returned as an int.
      if (capacity > (INT_MAX - 1) / 2) {
        error = EOVERFLOW;
        break;
      }
      usize grown = 2 * capacity + 1;
      auto *more = static_cast<struct dirent **>(realloc(names, grown * sizeof *names));
      if (!more) break;
      names = more;
      capacity = grown;
    }
    auto *copy = static_cast<struct dirent *>(malloc(e->d_reclen));
    if (!copy) break;
    memcpy(copy, e, e->d_reclen);
    names[count++] = copy;
  }
  closedir(d);
  if (error) {
    while (count) free(names[--count]);
    free(names);
    return -1;
  }
  error = saved;
  if (order) qsort_r(names, count, sizeof *names, compare_entries, reinterpret_cast<void *>(order));
  *list = names;
  return (int)count;
}
