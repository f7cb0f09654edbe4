// nl_langinfo and nl_langinfo_l: the C locale's texts, translated through the locale's catalogues.
#include <langinfo.h>
#include <locale.h>

#include "locale/locale_object.h"
#include "support/export.h"
#include "support/string_pool.h"

using namespace kest;

namespace {

// The position is the low half of the nl_item, so the order is fixed: 0 is "Sun", 7 "Sunday", 14
// "Jan", 26 "January" and 38 "AM".
constexpr const char *time_text_list[] = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December",
    "AM", "PM", "%a %b %e %T %Y", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "", "", "%m/%d/%y", "0123456789",
    "%a %b %e %T %Y", "%H:%M:%S"};
// Keeps the table in step with the bound of 50 tested in nl_langinfo_l.
static_assert(sizeof time_text_list / sizeof *time_text_list == 50);
// As text and offsets: no relocations at start.
constexpr auto time_texts = make_string_pool<string_pool_bytes(time_text_list)>(time_text_list);

constexpr const char *message_text_list[] = {"^[yY]", "^[nN]", "yes", "no"};
constexpr auto message_texts = make_string_pool<string_pool_bytes(message_text_list)>(message_text_list);

// An empty text must not be looked up: in a .mo catalogue the empty string is the key of the
// header entry, which would come back as the translation.
const char *translated(const char *text, const locale_category_map *map) {
  return *text ? translate_message(text, map) : text;
}

}  // namespace

extern "C" {

KEST_EXPORT char *nl_langinfo_l(nl_item item, locale_t loc) {
  const __locale_struct *l = locale_or_global(loc);
  // The high 16 bits select the category and the low 16 the entry. A negative item becomes a large
  // unsigned category that matches no branch and yields the empty string.
  unsigned category = unsigned(item) >> 16, index = unsigned(item) & 0xFFFF;
  const char *r = "";
  if (item == CODESET) {
    r = l->category[LC_CTYPE] ? "UTF-8" : "ASCII";
  } else if (category < unsigned(category_count) && index == 0xFFFF) {
    // Index 0xFFFF asks for the locale's name in any category. A null map stands for the C locale.
    const locale_category_map *m = l->category[category];
    r = m ? m->locale_name : "C";
  } else if (category == LC_NUMERIC && index < 2) {
    r = index == 0 ? "." : "";
  } else if (category == LC_TIME && index < 50) {
    r = translated(time_texts[index], l->category[LC_TIME]);
  } else if (category == LC_MESSAGES && index < 4) {
    r = translated(message_texts[index], l->category[LC_MESSAGES]);
  }
  // The cast only suits the interface; callers must not write through the result, which may be a
  // string constant.
  return const_cast<char *>(r);
}


KEST_EXPORT char *nl_langinfo(nl_item item) { return nl_langinfo_l(item, current_locale()); }

}
