/* <crypt.h>: password hashing. */
#ifndef _CRYPT_H
#define _CRYPT_H

#include <features.h>

__KEST_BEGIN_DECLS

/* The caller's state for crypt_r: the result is written into it, and nothing of the key is left in
 * it when crypt_r returns. `initialized` is kept for programs that clear it before first use. */
struct crypt_data {
    char __output[256];
    char __reserved[256];
    int initialized;
};

char *crypt(const char *, const char *);
char *crypt_r(const char *, const char *, struct crypt_data *__KEST_RESTRICT);
void setkey(const char *);
void encrypt(char *, int);

__KEST_END_DECLS

#endif /* _CRYPT_H */
