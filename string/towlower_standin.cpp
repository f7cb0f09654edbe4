// A stand-in for towlower while the library has no character classification of its own: it maps
// the ASCII capitals only. It is weak, so the full mapping replaces it in libc.so; this file must be
// deleted when that mapping lands, because in libc.a either definition could satisfy a reference.
#include "string/string_core.h"

#ifndef KEST_HOST_TEST
extern "C" KEST_EXPORT_WEAK wint_t towlower(wint_t c) { return c - 'A' < 26 ? c + 32 : c; }
#endif
