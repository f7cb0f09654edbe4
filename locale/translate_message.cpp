// Translation of the library's own messages through a locale's catalogue.
#include "locale/locale_object.h"

namespace kest {

const char *translate_message(const char *text, const locale_category_map *map) {
  if (!map) return text;
  const char *t = find_mo_translation(map->map_data, map->map_size, text);
  return t ? t : text;
}

const char *translate_message_in(const char *text, const __locale_struct *loc) {
  return loc ? translate_message(text, locale_or_global(loc)->category[5]) : text;
}

const char *translate_current_message(const char *text) {
  return translate_message(text, current_locale()->category[5]);
}

}  // namespace kest
