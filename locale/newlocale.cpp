// newlocale, duplocale, freelocale and uselocale.
#include <errno.h>
#include <locale.h>

#include "locale/locale_object.h"
#include "malloc/internal_alloc.h"
#include "support/export.h"

using namespace kest;

namespace {

// Filled once, on the first newlocale that needs them: all categories from the environment, and
// only LC_CTYPE from it.
constinit __locale_struct default_locale_object = {};
constinit __locale_struct default_ctype_locale_object = {};
// Read and set only under locale_state_lock. Once it is true the two objects above are not filled
// again, so pointers to them already handed out keep their contents.
bool defaults_built;

// Static objects may be shared by several callers, so newlocale must not overwrite them and
// freelocale must not free them. Null is excluded as well.
bool locale_is_heap_object(const __locale_struct *loc) {
  return loc && loc != LC_GLOBAL_LOCALE && loc != &c_locale_object && loc != &utf8_locale_object &&
         loc != &default_locale_object && loc != &default_ctype_locale_object;
}

// Compares the map pointers, not the locale names behind them. Two null entries count as equal.
bool same_maps(const __locale_struct &a, const __locale_struct &b) {
  for (int i = 0; i < category_count; ++i) {
    if (a.category[i] != b.category[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" {

KEST_EXPORT locale_t newlocale(int mask, const char *name, locale_t base) {
  // A null name is accepted with an empty mask, because the name is read only for categories in
  // the mask.
  if ((mask & ~LC_ALL_MASK) || (mask && !name)) {
    errno = EINVAL;
    return nullptr;
  }
  lock_guard g(locale_state_lock);
  const __locale_struct *from = base ? locale_or_global(base) : nullptr;
  // The result is assembled apart from base, because `from` may point at base itself.
  __locale_struct want;
  for (int i = 0; i < category_count; ++i) {
    if (mask & (1 << i)) {
      want.category[i] = resolve_category(i, name);
    } else if (from) {
      want.category[i] = from->category[i];
    } else {
      want.category[i] = resolve_category(i, "");
    }
  }
  // A heap base is changed in place and stays the caller's handle. A static base is left untouched
  // and the result is a different object or one of the shared ones.
  if (locale_is_heap_object(base)) {
    *base = want;
    return base;
  }
  if (same_maps(want, c_locale_object)) return &c_locale_object;
  if (same_maps(want, utf8_locale_object)) return &utf8_locale_object;
  if (!defaults_built) {
    for (int i = 0; i < category_count; ++i) default_locale_object.category[i] = resolve_category(i, "");
    // The other entries stay null from the zero initialisation, so this object matches only when
    // all the other categories resolved to null.
    default_ctype_locale_object.category[0] = resolve_category(0, "");
    defaults_built = true;
  }
  if (same_maps(want, default_locale_object)) return &default_locale_object;
  if (same_maps(want, default_ctype_locale_object)) return &default_ctype_locale_object;
  auto *loc = static_cast<__locale_struct *>(internal_malloc(sizeof(__locale_struct)));
  if (!loc) {
    errno = ENOMEM;
    return nullptr;
  }
  *loc = want;
  return loc;
}


// Allocates even when loc is one of the static objects, so the copy belongs to the caller and
// freelocale will release it.
KEST_EXPORT locale_t duplocale(locale_t loc) {
  if (!loc) {
    errno = EINVAL;
    return nullptr;
  }
  auto *copy = static_cast<__locale_struct *>(internal_malloc(sizeof(__locale_struct)));
  if (!copy) {
    errno = ENOMEM;
    return nullptr;
  }
  *copy = *locale_or_global(loc);
  return copy;
}


KEST_EXPORT void freelocale(locale_t loc) {
  if (locale_is_heap_object(loc)) internal_free(loc);
}


KEST_EXPORT locale_t uselocale(locale_t loc) {
  thread_descriptor *td = current_thread();
  __locale_struct *old = td->current_locale;
  // The thread holds the address of the global object, not the LC_GLOBAL_LOCALE handle; the return
  // below turns it back. A null loc only queries.
  if (loc) td->current_locale = loc == LC_GLOBAL_LOCALE ? global_locale_object() : loc;
  return old == global_locale_object() ? LC_GLOBAL_LOCALE : old;
}


}
