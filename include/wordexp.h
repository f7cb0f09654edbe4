/* <wordexp.h>: shell word expansion. */
#ifndef _WORDEXP_H
#define _WORDEXP_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

typedef struct {
    size_t we_wordc;   /* number of words */
    char **we_wordv;   /* the words, after we_offs null slots, ended by a null pointer */
    size_t we_offs;    /* null slots to reserve at the start (WRDE_DOOFFS) */
} wordexp_t;

#define WRDE_DOOFFS 1
#define WRDE_APPEND 2
#define WRDE_NOCMD 4
#define WRDE_REUSE 8
#define WRDE_SHOWERR 16
#define WRDE_UNDEF 32

#define WRDE_NOSPACE 1
#define WRDE_BADCHAR 2
#define WRDE_BADVAL 3
#define WRDE_CMDSUB 4
#define WRDE_SYNTAX 5

int wordexp(const char *__KEST_RESTRICT, wordexp_t *__KEST_RESTRICT, int);
void wordfree(wordexp_t *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif
