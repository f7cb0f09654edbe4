/* <wctype.h>: classification and case mapping of wide characters (Unicode, in every locale). */
#ifndef _WCTYPE_H
#define _WCTYPE_H

#include <features.h>

#define __KEST_NEED_wint_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Declares wide-character tests and case mappings, either fixed by name or chosen at run time
   through a descriptor: wctype feeds iswctype, and wctrans feeds towctrans. Arguments are wint_t
   so that WEOF can be passed. The fallback WEOF below has the same tokens as the one in <wchar.h>;
   they must stay identical, since including that header afterwards defines the macro again. */
__KEST_BEGIN_DECLS

#ifndef WEOF
# define WEOF 0xffffffffU
#endif

typedef unsigned long wctype_t;
/* A mapping descriptor is a pointer to constant 32-bit integers, whereas a class descriptor is a
   plain integer. */
typedef const __kest_int32_t *wctrans_t;

int iswalnum(wint_t) __KEST_NOEXCEPT;
int iswalpha(wint_t) __KEST_NOEXCEPT;
int iswblank(wint_t) __KEST_NOEXCEPT;
int iswcntrl(wint_t) __KEST_NOEXCEPT;
int iswdigit(wint_t) __KEST_NOEXCEPT;
int iswgraph(wint_t) __KEST_NOEXCEPT;
int iswlower(wint_t) __KEST_NOEXCEPT;
int iswprint(wint_t) __KEST_NOEXCEPT;
int iswpunct(wint_t) __KEST_NOEXCEPT;
int iswspace(wint_t) __KEST_NOEXCEPT;
int iswupper(wint_t) __KEST_NOEXCEPT;
int iswxdigit(wint_t) __KEST_NOEXCEPT;
int iswctype(wint_t, wctype_t) __KEST_NOEXCEPT;
/* Returns 0 for an unknown class name, and iswctype reports false for that value. */
wctype_t wctype(const char *) __KEST_NOEXCEPT;
wint_t towlower(wint_t) __KEST_NOEXCEPT;
wint_t towupper(wint_t) __KEST_NOEXCEPT;
/* Characters without a counterpart in the mapping come back unchanged. */
wint_t towctrans(wint_t, wctrans_t) __KEST_NOEXCEPT;
wctrans_t wctrans(const char *) __KEST_NOEXCEPT;

#if __KEST_POSIX >= 200809L
int iswalnum_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswalpha_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswblank_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswcntrl_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswdigit_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswgraph_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswlower_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswprint_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswpunct_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswspace_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswupper_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswxdigit_l(wint_t, locale_t) __KEST_NOEXCEPT;
int iswctype_l(wint_t, wctype_t, locale_t) __KEST_NOEXCEPT;
wctype_t wctype_l(const char *, locale_t) __KEST_NOEXCEPT;
wint_t towlower_l(wint_t, locale_t) __KEST_NOEXCEPT;
wint_t towupper_l(wint_t, locale_t) __KEST_NOEXCEPT;
wint_t towctrans_l(wint_t, wctrans_t, locale_t) __KEST_NOEXCEPT;
wctrans_t wctrans_l(const char *, locale_t) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _WCTYPE_H */
