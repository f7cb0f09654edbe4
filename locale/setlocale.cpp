// setlocale: the global locale, one category or all six at once.
#include <locale.h>

#include "locale/locale_object.h"
#include "support/export.h"

using namespace kest;

namespace {

// The composite name of setlocale(LC_ALL, ...): six names of at most 23 characters and separators.
char all_categories_name[category_count * locale_name_size];

const char *map_name(const locale_category_map *m) { return m ? m->locale_name : "C"; }

const char *all_categories(const __locale_struct *g) {
  bool same = true;
  for (int i = 1; i < category_count; ++i) same &= g->category[i] == g->category[0];
  if (same) return map_name(g->category[0]);
  char *p = all_categories_name;
  for (int i = 0; i < category_count; ++i) {
    for (const char *s = map_name(g->category[i]); *s;) *p++ = *s++;
    *p++ = i + 1 < category_count ? ';' : 0;
  }
  return all_categories_name;
}

}  // namespace

extern "C" KEST_EXPORT char *setlocale(int category, const char *name) {
  if (unsigned(category) > LC_ALL) return nullptr;
  lock_guard g(locale_state_lock);
  __locale_struct *global = global_locale_object();
  if (category != LC_ALL) {
    if (name) global->category[category] = resolve_category(category, name);
    return const_cast<char *>(map_name(global->category[category]));
  }
  if (name) {
    // A ';'-separated list, one name per category; the last name given applies to the rest, and
    // a name too long for a category keeps the one before it.
    char part[locale_name_size] = "C.UTF-8";
    const locale_category_map *maps[category_count];
    const char *p = name;
    for (int i = 0; i < category_count; ++i) {
      usize n = 0;
      while (p[n] && p[n] != ';') ++n;
      if (n < locale_name_size) {
        __builtin_memcpy(part, p, n);
        part[n] = 0;
        if (p[n] == ';') p += n + 1;
      }
      maps[i] = resolve_category(i, part);
    }
    for (int i = 0; i < category_count; ++i) global->category[i] = maps[i];
  }
  return const_cast<char *>(all_categories(global));
}
