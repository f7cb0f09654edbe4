// The value of MB_CUR_MAX: 4 in UTF-8, 1 in the C encoding.
#include <stdlib.h>

#include "locale/locale_object.h"
#include "support/export.h"

extern "C" KEST_EXPORT size_t __ctype_get_mb_cur_max() { return kest::current_is_utf8() ? 4 : 1; }
