// The LC_TIME texts of a locale for the formatting and parsing cores.
#include <langinfo.h>

#include "locale/locale_object.h"
#include "time/time_core.h"

namespace kest {

const char *time_text(int item, locale_t locale) {
  return nl_langinfo_l(ABDAY_1 + item, locale ? locale : &c_locale_object);
}

}  // namespace kest

static_assert(DAY_1 - ABDAY_1 == kest::day_1 && ABMON_1 - ABDAY_1 == kest::abmon_1 && MON_1 - ABDAY_1 == kest::mon_1);
static_assert(AM_STR - ABDAY_1 == kest::am_str && PM_STR - ABDAY_1 == kest::pm_str);
static_assert(D_T_FMT - ABDAY_1 == kest::d_t_fmt && D_FMT - ABDAY_1 == kest::d_fmt && T_FMT - ABDAY_1 == kest::t_fmt &&
              T_FMT_AMPM - ABDAY_1 == kest::t_fmt_ampm);
