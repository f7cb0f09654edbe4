/* <monetary.h>: formatting of monetary values (in the C locale's conventions). */
#ifndef _MONETARY_H
#define _MONETARY_H

#include <features.h>

#define __KEST_NEED_size_t
#define __KEST_NEED_ssize_t
#if __KEST_POSIX >= 200809L
# define __KEST_NEED_locale_t
#endif
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

ssize_t strfmon(char *__KEST_RESTRICT, size_t, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
#if __KEST_POSIX >= 200809L
ssize_t strfmon_l(char *__KEST_RESTRICT, size_t, locale_t, const char *__KEST_RESTRICT, ...) __KEST_NOEXCEPT;
#endif

__KEST_END_DECLS

#endif /* _MONETARY_H */
