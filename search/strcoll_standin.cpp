// A stand-in for strcoll while the library has no collation of its own: it compares bytes, which
// is the "C" locale's order. It is weak, so the locale code's strcoll replaces it in libc.so; this
// file must be deleted when that code lands, because in libc.a either definition could satisfy a
// reference.
#include "search/search_core.h"

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT_WEAK int strcoll(const char *a, const char *b) { return strcmp(a, b); }
#endif
