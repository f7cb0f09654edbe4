/* <glob.h>: pathname pattern expansion. */
#ifndef _GLOB_H
#define _GLOB_H

#include <features.h>

#define __KEST_NEED_size_t
#include <bits/kest_types.h>

__KEST_BEGIN_DECLS

typedef struct {
    size_t gl_pathc;   /* number of paths matched */
    char **gl_pathv;   /* the paths, after gl_offs null slots, ended by a null pointer */
    size_t gl_offs;    /* null slots to reserve at the start (GLOB_DOOFFS) */
} glob_t;

#define GLOB_ERR 0x01
#define GLOB_MARK 0x02
#define GLOB_NOSORT 0x04
#define GLOB_DOOFFS 0x08
#define GLOB_NOCHECK 0x10
#define GLOB_APPEND 0x20
#define GLOB_NOESCAPE 0x40
#if __KEST_DEFAULT
# define GLOB_PERIOD 0x80
# define GLOB_TILDE 0x1000
# define GLOB_TILDE_CHECK 0x4000
#endif

#define GLOB_NOSPACE 1
#define GLOB_ABORTED 2
#define GLOB_NOMATCH 3

int glob(const char *__KEST_RESTRICT, int, int (*)(const char *, int), glob_t *__KEST_RESTRICT)
    __KEST_NOEXCEPT;
void globfree(glob_t *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif
