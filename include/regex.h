/* <regex.h>: POSIX regular expressions. */
#ifndef _REGEX_H
#define _REGEX_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

#include <bits/regex_abi.h>


int regcomp(regex_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, int) __KEST_NOEXCEPT;
/* The size_t counts the regmatch_t slots. Slot 0 takes the whole match, and later ones the
   parenthesised groups. */
int regexec(const regex_t *__KEST_RESTRICT, const char *__KEST_RESTRICT, size_t,
            regmatch_t *__KEST_RESTRICT, int) __KEST_NOEXCEPT;
size_t regerror(int, const regex_t *__KEST_RESTRICT, char *__KEST_RESTRICT, size_t) __KEST_NOEXCEPT;
/* Releases what regcomp allocated inside the regex_t, not the regex_t itself. */
void regfree(regex_t *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif
