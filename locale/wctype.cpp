// The wide classification functions, wctype/iswctype, wctrans/towctrans, towlower/towupper and
// every _l form (the locale does not change a class).
#include <wctype.h>

#include "locale/wide_class.h"
#include "support/export.h"

using namespace kest;

namespace {

// In wctype order: the values 1 to 12.
constexpr char class_names[12][7] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                     "lower", "print", "punct", "space", "upper", "xdigit"};
// Parallel to class_names: wctype finds a position in one table and iswctype uses it in the other,
// so both must be reordered or extended together, along with the 12 in those functions.
constexpr bool (*class_tests[12])(u32) = {wide_is_alnum, wide_is_alpha, wide_is_blank, wide_is_cntrl,
                                          wide_is_digit, wide_is_graph, wide_is_lower, wide_is_print,
                                          wide_is_punct, wide_is_space, wide_is_upper, wide_is_xdigit};

// The loop stops at the first difference or at the end of a. The final comparison then holds only
// if both strings ended together, so "digi" does not match "digit".
bool same_name(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

// Defines a function and its _l form from one test, so the two cannot drift apart.
#define KEST_WIDE_CLASS(name, test)                                                      \
  KEST_EXPORT int name(wint_t c) { return test(c); }                                     \
  KEST_EXPORT int name##_l(wint_t c, locale_t) { return test(c); }

extern "C" {

KEST_WIDE_CLASS(iswalnum, wide_is_alnum);
KEST_WIDE_CLASS(iswalpha, wide_is_alpha);
KEST_WIDE_CLASS(iswblank, wide_is_blank);
KEST_WIDE_CLASS(iswcntrl, wide_is_cntrl);
KEST_WIDE_CLASS(iswdigit, wide_is_digit);
KEST_WIDE_CLASS(iswgraph, wide_is_graph);
KEST_WIDE_CLASS(iswlower, wide_is_lower);
KEST_WIDE_CLASS(iswprint, wide_is_print);
KEST_WIDE_CLASS(iswpunct, wide_is_punct);
KEST_WIDE_CLASS(iswspace, wide_is_space);
KEST_WIDE_CLASS(iswupper, wide_is_upper);
KEST_WIDE_CLASS(iswxdigit, wide_is_xdigit);

// Returns the position plus one, which keeps 0 free for an unknown name: "digit" is at position 4
// and gives 5.
KEST_EXPORT wctype_t wctype(const char *name) {
  for (unsigned i = 0; i < 12; ++i) {
    if (same_name(name, class_names[i])) return i + 1;
  }
  return 0;
}
KEST_EXPORT wctype_t wctype_l(const char *name, locale_t) { return wctype(name); }

// With an unsigned wctype_t, type 0 wraps to a huge value, so the single comparison rejects both 0
// and anything above 12 before the table is indexed.
KEST_EXPORT int iswctype(wint_t c, wctype_t type) { return type - 1 < 12 ? class_tests[type - 1](c) : 0; }
KEST_EXPORT int iswctype_l(wint_t c, wctype_t type, locale_t) { return iswctype(c, type); }

KEST_EXPORT wint_t towupper(wint_t c) { return wide_to_upper(c); }
KEST_EXPORT wint_t towlower(wint_t c) { return wide_to_lower(c); }
KEST_EXPORT wint_t towupper_l(wint_t c, locale_t) { return wide_to_upper(c); }
KEST_EXPORT wint_t towlower_l(wint_t c, locale_t) { return wide_to_lower(c); }

// The mappings are the small numbers 1 (toupper) and 2 (tolower) in the pointer type.
KEST_EXPORT wctrans_t wctrans(const char *name) {
  // The pointer is only a tag and must never be dereferenced; null is left to mean an unknown
  // name.
  if (same_name(name, "toupper")) return reinterpret_cast<wctrans_t>(1);
  if (same_name(name, "tolower")) return reinterpret_cast<wctrans_t>(2);
  return nullptr;
}
KEST_EXPORT wctrans_t wctrans_l(const char *name, locale_t) { return wctrans(name); }

// Turns the tag from wctrans back into a number. Any other value, including the null for an
// unknown name, returns c unchanged.
KEST_EXPORT wint_t towctrans(wint_t c, wctrans_t t) {
  uptr k = reinterpret_cast<uptr>(t);
  return k == 1 ? wide_to_upper(c) : k == 2 ? wide_to_lower(c) : c;
}
KEST_EXPORT wint_t towctrans_l(wint_t c, wctrans_t t, locale_t) { return towctrans(c, t); }

}
