/* <locale.h>: locale objects and the C locale's numeric and monetary conventions. */
#ifndef _LOCALE_H
#define _LOCALE_H

#include <features.h>

#define __KEST_NEED_NULL
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

/* Declares the category numbers, the formatting conventions record and two ways of choosing a
   locale: setlocale for the whole process, and locale objects that uselocale installs for one
   thread. The object functions take category masks, setlocale takes the plain numbers. */
__KEST_BEGIN_DECLS

#define LC_CTYPE 0
#define LC_NUMERIC 1
#define LC_TIME 2
#define LC_COLLATE 3
#define LC_MONETARY 4
#define LC_MESSAGES 5
#define LC_ALL 6

struct lconv {
    char *decimal_point;
    char *thousands_sep;
    /* Each byte is the size of a digit group, counted from the right; the terminating zero repeats
       the last size, and CHAR_MAX stops grouping. */
    char *grouping;
    char *int_curr_symbol;
    char *currency_symbol;
    char *mon_decimal_point;
    char *mon_thousands_sep;
    char *mon_grouping;
    char *positive_sign;
    char *negative_sign;
    /* In this and the char fields below, CHAR_MAX means the locale gives no value. */
    char int_frac_digits;
    char frac_digits;
    char p_cs_precedes;
    char p_sep_by_space;
    char n_cs_precedes;
    char n_sep_by_space;
    char p_sign_posn;
    char n_sign_posn;
    char int_p_cs_precedes;
    char int_p_sep_by_space;
    char int_n_cs_precedes;
    char int_n_sep_by_space;
    char int_p_sign_posn;
    char int_n_sign_posn;
};

/* A null locale string only queries; an empty one takes the setting from the environment. */
char *setlocale(int, const char *) __KEST_NOEXCEPT;
/* The record belongs to the library: callers must not modify it, and later locale calls may
   overwrite it. */
struct lconv *localeconv(void) __KEST_NOEXCEPT;

#if __KEST_POSIX >= 200809L
# define LC_CTYPE_MASK (1 << LC_CTYPE)
# define LC_NUMERIC_MASK (1 << LC_NUMERIC)
# define LC_TIME_MASK (1 << LC_TIME)
# define LC_COLLATE_MASK (1 << LC_COLLATE)
# define LC_MONETARY_MASK (1 << LC_MONETARY)
# define LC_MESSAGES_MASK (1 << LC_MESSAGES)
/* Bits 0 to 5, one for each real category. It is not 1 << LC_ALL, which would be 64. A new
   category needs its bit added here. */
# define LC_ALL_MASK 0x3f
# define LC_GLOBAL_LOCALE ((locale_t)-1)

/* On success the base object passed last is taken over and must not be used again; on failure it
   is left unchanged. */
locale_t newlocale(int, const char *, locale_t) __KEST_NOEXCEPT;
locale_t duplocale(locale_t) __KEST_NOEXCEPT;
void freelocale(locale_t) __KEST_NOEXCEPT;
/* Returns the previous locale of the thread. A null argument changes nothing and so serves as a
   query. */
locale_t uselocale(locale_t) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _LOCALE_H */
