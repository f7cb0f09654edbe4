// alphasort and versionsort: orders of directory entries by name for scandir.
#include <dirent.h>
#include <string.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT int alphasort(const struct dirent **a, const struct dirent **b) {
  return strcoll((*a)->d_name, (*b)->d_name);
}

KEST_EXPORT int versionsort(const struct dirent **a, const struct dirent **b) {
  return strverscmp((*a)->d_name, (*b)->d_name);
}

}
