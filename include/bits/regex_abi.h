/* The types and constants of <regex.h>, free of every other header so that the library's pure
   regex core can use the same definitions when it is compiled for the host. */
#ifndef _BITS_REGEX_ABI_H
#define _BITS_REGEX_ABI_H

/* A signed byte offset into the subject; -1 means unset. */
typedef long regoff_t;

typedef struct {
    __SIZE_TYPE__ re_nsub;          /* number of parenthesized groups */
    void *__compiled;        /* the compiled automaton */
} regex_t;

typedef struct {
    regoff_t rm_so;
    regoff_t rm_eo;
} regmatch_t;

/* regcomp flags */
#define REG_EXTENDED 1
#define REG_ICASE 2
#define REG_NEWLINE 4
#define REG_NOSUB 8

/* regexec flags */
#define REG_NOTBOL 1
#define REG_NOTEOL 2

/* Results and error codes. */
#define REG_OK 0
#define REG_NOMATCH 1
#define REG_BADPAT 2
#define REG_ECOLLATE 3
#define REG_ECTYPE 4
#define REG_EESCAPE 5
#define REG_ESUBREG 6
#define REG_EBRACK 7
#define REG_EPAREN 8
#define REG_EBRACE 9
#define REG_BADBR 10
#define REG_ERANGE 11
#define REG_ESPACE 12
#define REG_BADRPT 13

#define RE_DUP_MAX 255

#endif
