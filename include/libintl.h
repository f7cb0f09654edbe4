/* <libintl.h>: message translation through .mo catalogues by text domain. */
#ifndef _LIBINTL_H
#define _LIBINTL_H

#include <features.h>

/* Declares message lookup by original text, with the domain either current or named. If no
   translation is found the original string comes back. The format attributes let the compiler
   check printf arguments against the untranslated text. */
__KEST_BEGIN_DECLS

char *gettext(const char *) __KEST_NOEXCEPT __KEST_ATTRIBUTE((__format_arg__(1)));
char *dgettext(const char *, const char *) __KEST_NOEXCEPT __KEST_ATTRIBUTE((__format_arg__(2)));
/* The last argument is a locale category such as LC_MESSAGES, not a mask. */
char *dcgettext(const char *, const char *, int) __KEST_NOEXCEPT __KEST_ATTRIBUTE((__format_arg__(2)));
/* The count picks the plural form. Without a translation, 1 gives the first string and any other
   count the second, so both are marked as formats. */
char *ngettext(const char *, const char *, unsigned long) __KEST_NOEXCEPT
    __KEST_ATTRIBUTE((__format_arg__(1), __format_arg__(2)));
char *dngettext(const char *, const char *, const char *, unsigned long) __KEST_NOEXCEPT
    __KEST_ATTRIBUTE((__format_arg__(2), __format_arg__(3)));
char *dcngettext(const char *, const char *, const char *, unsigned long, int) __KEST_NOEXCEPT
    __KEST_ATTRIBUTE((__format_arg__(2), __format_arg__(3)));
/* A null argument only queries the current domain. */
char *textdomain(const char *) __KEST_NOEXCEPT;
char *bindtextdomain(const char *, const char *) __KEST_NOEXCEPT;
char *bind_textdomain_codeset(const char *, const char *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _LIBINTL_H */
