// localeconv: the C locale's conventions, whatever the locale.
#include <limits.h>
#include <locale.h>

#include "support/export.h"

namespace {

// Arrays rather than literals, because the lconv members are pointers to non-const char.
char point[] = ".";
char empty[] = "";

// CHAR_MAX is the C standard's mark for a value that is not available.
constinit lconv c_conventions = {point, empty, empty, empty, empty, empty, empty, empty, empty, empty,
                                 CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX,
                                 CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX};

}  // namespace

extern "C" KEST_EXPORT lconv *localeconv() { return &c_conventions; }
