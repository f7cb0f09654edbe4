// abs, labs, llabs, imaxabs, div, ldiv, lldiv, imaxdiv. The most negative value has no positive
// counterpart: its absolute value wraps to itself (computed in unsigned arithmetic, so it is not
// undefined behaviour inside the library).
#include <inttypes.h>
#include <stdlib.h>

#include "support/export.h"

namespace {

template <class T, class U> T magnitude(T v) { return v < 0 ? (T)(0 - (U)v) : v; }

}  // namespace

extern "C" {

KEST_EXPORT int abs(int v) { return magnitude<int, unsigned>(v); }
KEST_EXPORT long labs(long v) { return magnitude<long, unsigned long>(v); }
KEST_EXPORT long long llabs(long long v) { return magnitude<long long, unsigned long long>(v); }
KEST_EXPORT intmax_t imaxabs(intmax_t v) { return magnitude<intmax_t, uintmax_t>(v); }

// Division truncates toward zero; the remainder takes the dividend's sign.
KEST_EXPORT div_t div(int a, int b) { return {a / b, a % b}; }
KEST_EXPORT ldiv_t ldiv(long a, long b) { return {a / b, a % b}; }
KEST_EXPORT lldiv_t lldiv(long long a, long long b) { return {a / b, a % b}; }
KEST_EXPORT imaxdiv_t imaxdiv(intmax_t a, intmax_t b) { return {a / b, a % b}; }

}
