/* <nl_types.h>: X/Open message catalogues. */
#ifndef _NL_TYPES_H
#define _NL_TYPES_H

#include <features.h>

#define __KEST_NEED_nl_item
#include <bits/kest_types.h>

/* Reads translated messages from catalogues: catopen yields a descriptor, catgets looks up texts
   by set and message number, and catclose releases it. */
__KEST_BEGIN_DECLS

#define NL_SETD 1
#define NL_CAT_LOCALE 1

typedef void *nl_catd;

nl_catd catopen(const char *, int) __KEST_NOEXCEPT;
/* Returns the caller's default string when the message cannot be found. */
char *catgets(nl_catd, int, int, const char *) __KEST_NOEXCEPT;
int catclose(nl_catd) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _NL_TYPES_H */
