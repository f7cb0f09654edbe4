/* Included by the string tests: every call of a string function below goes
 * through a volatile pointer to the library's own function. The compiler can then neither evaluate
 * a call with constant arguments itself, nor expand it inline, nor turn it into a call of another
 * function (strchr(s, 0) into strlen, strstr with one byte into strchr, ...). */
#ifndef STRING_CALLS_H
#define STRING_CALLS_H

#include <string.h>
#include <strings.h>
#include <unistd.h>
#include <wchar.h>

/* Each function gets two lines: a static pointer initialised with the library function, and a
   function-like macro of the same name that calls through that pointer. __typeof__ takes the
   signature from the system header, so argument checks and conversions stay in force. Because of
   volatile the pointer is loaded at each call, so the compiler cannot assume where it leads; the
   unused attribute quietens warnings in files that call only some functions. The macros must come
   after the system headers, whose prototypes they would otherwise rewrite, and the including file
   needs _GNU_SOURCE before its first include for the GNU functions. */
static __typeof__(memcpy) *volatile const call_memcpy __attribute__((unused)) = memcpy;
/* The macro is variadic so that an argument containing a bare comma, such as a compound literal,
   still passes through whole. Arguments are expanded too: in memcpy(d, s, strlen(s)) both calls go
   through their pointers. */
#define memcpy(...) (call_memcpy(__VA_ARGS__))
/* The name in the initialiser has no opening parenthesis after it, so it would mean the function
   even if a macro of that name were already defined. */
static __typeof__(memmove) *volatile const call_memmove __attribute__((unused)) = memmove;
#define memmove(...) (call_memmove(__VA_ARGS__))
/* A direct memset of a buffer that is not read again could be dropped as a dead store; the call
   through the pointer has to be made. */
static __typeof__(memset) *volatile const call_memset __attribute__((unused)) = memset;
#define memset(...) (call_memset(__VA_ARGS__))
/* Compilers often expand a short memcmp inline, above all when the result is only compared with
   zero. */
static __typeof__(memcmp) *volatile const call_memcmp __attribute__((unused)) = memcmp;
#define memcmp(...) (call_memcmp(__VA_ARGS__))
static __typeof__(memchr) *volatile const call_memchr __attribute__((unused)) = memchr;
#define memchr(...) (call_memchr(__VA_ARGS__))
/* With a literal source of known length, a direct strcpy is commonly turned into memcpy, and the
   library's strcpy would not run. */
static __typeof__(strcpy) *volatile const call_strcpy __attribute__((unused)) = strcpy;
#define strcpy(...) (call_strcpy(__VA_ARGS__))
static __typeof__(strncpy) *volatile const call_strncpy __attribute__((unused)) = strncpy;
#define strncpy(...) (call_strncpy(__VA_ARGS__))
static __typeof__(strcat) *volatile const call_strcat __attribute__((unused)) = strcat;
#define strcat(...) (call_strcat(__VA_ARGS__))
static __typeof__(strncat) *volatile const call_strncat __attribute__((unused)) = strncat;
#define strncat(...) (call_strncat(__VA_ARGS__))
static __typeof__(strcmp) *volatile const call_strcmp __attribute__((unused)) = strcmp;
#define strcmp(...) (call_strcmp(__VA_ARGS__))
static __typeof__(strncmp) *volatile const call_strncmp __attribute__((unused)) = strncmp;
#define strncmp(...) (call_strncmp(__VA_ARGS__))
static __typeof__(strchr) *volatile const call_strchr __attribute__((unused)) = strchr;
#define strchr(...) (call_strchr(__VA_ARGS__))
static __typeof__(strrchr) *volatile const call_strrchr __attribute__((unused)) = strrchr;
#define strrchr(...) (call_strrchr(__VA_ARGS__))
/* A direct strcspn with an empty set may become strlen, and strspn with an empty set the constant
   0, so these edge cases depend on the pointer. */
static __typeof__(strcspn) *volatile const call_strcspn __attribute__((unused)) = strcspn;
#define strcspn(...) (call_strcspn(__VA_ARGS__))
static __typeof__(strspn) *volatile const call_strspn __attribute__((unused)) = strspn;
#define strspn(...) (call_strspn(__VA_ARGS__))
/* A set of one byte may turn a direct strpbrk into strchr. */
static __typeof__(strpbrk) *volatile const call_strpbrk __attribute__((unused)) = strpbrk;
#define strpbrk(...) (call_strpbrk(__VA_ARGS__))
static __typeof__(strstr) *volatile const call_strstr __attribute__((unused)) = strstr;
#define strstr(...) (call_strstr(__VA_ARGS__))
/* strtok keeps its position inside the library between calls. The pointer leads to that same
   function, so a sequence begun with a string goes on as usual with null arguments. */
static __typeof__(strtok) *volatile const call_strtok __attribute__((unused)) = strtok;
#define strtok(...) (call_strtok(__VA_ARGS__))
/* The length of a literal is normally computed during compilation; through the pointer even
   strlen("abc") runs the library code. */
static __typeof__(strlen) *volatile const call_strlen __attribute__((unused)) = strlen;
#define strlen(...) (call_strlen(__VA_ARGS__))
static __typeof__(strtok_r) *volatile const call_strtok_r __attribute__((unused)) = strtok_r;
#define strtok_r(...) (call_strtok_r(__VA_ARGS__))
static __typeof__(memccpy) *volatile const call_memccpy __attribute__((unused)) = memccpy;
#define memccpy(...) (call_memccpy(__VA_ARGS__))
/* The result is still allocated memory that the caller has to free; only the way the call is made
   changes. */
static __typeof__(strdup) *volatile const call_strdup __attribute__((unused)) = strdup;
#define strdup(...) (call_strdup(__VA_ARGS__))
static __typeof__(strndup) *volatile const call_strndup __attribute__((unused)) = strndup;
#define strndup(...) (call_strndup(__VA_ARGS__))
static __typeof__(strnlen) *volatile const call_strnlen __attribute__((unused)) = strnlen;
#define strnlen(...) (call_strnlen(__VA_ARGS__))
/* A direct stpcpy whose result is not used may become strcpy. */
static __typeof__(stpcpy) *volatile const call_stpcpy __attribute__((unused)) = stpcpy;
#define stpcpy(...) (call_stpcpy(__VA_ARGS__))
static __typeof__(stpncpy) *volatile const call_stpncpy __attribute__((unused)) = stpncpy;
#define stpncpy(...) (call_stpncpy(__VA_ARGS__))
static __typeof__(strsep) *volatile const call_strsep __attribute__((unused)) = strsep;
#define strsep(...) (call_strsep(__VA_ARGS__))
static __typeof__(strlcpy) *volatile const call_strlcpy __attribute__((unused)) = strlcpy;
#define strlcpy(...) (call_strlcpy(__VA_ARGS__))
static __typeof__(strlcat) *volatile const call_strlcat __attribute__((unused)) = strlcat;
#define strlcat(...) (call_strlcat(__VA_ARGS__))
static __typeof__(explicit_bzero) *volatile const call_explicit_bzero __attribute__((unused)) = explicit_bzero;
#define explicit_bzero(...) (call_explicit_bzero(__VA_ARGS__))
/* memmem and several of the functions after it are extensions to the C standard. If the headers do
   not declare one, __typeof__ has nothing to work on and each file that includes this header fails
   to compile, whether it calls the function or not. */
static __typeof__(memmem) *volatile const call_memmem __attribute__((unused)) = memmem;
#define memmem(...) (call_memmem(__VA_ARGS__))
static __typeof__(memrchr) *volatile const call_memrchr __attribute__((unused)) = memrchr;
#define memrchr(...) (call_memrchr(__VA_ARGS__))
static __typeof__(mempcpy) *volatile const call_mempcpy __attribute__((unused)) = mempcpy;
#define mempcpy(...) (call_mempcpy(__VA_ARGS__))
static __typeof__(strchrnul) *volatile const call_strchrnul __attribute__((unused)) = strchrnul;
#define strchrnul(...) (call_strchrnul(__VA_ARGS__))
static __typeof__(strcasestr) *volatile const call_strcasestr __attribute__((unused)) = strcasestr;
#define strcasestr(...) (call_strcasestr(__VA_ARGS__))
static __typeof__(strverscmp) *volatile const call_strverscmp __attribute__((unused)) = strverscmp;
#define strverscmp(...) (call_strverscmp(__VA_ARGS__))
/* The pointer's name is call_ followed by the full function name, hence the three underscores.
   This name and strcasecmp_l have separate pointers, so a test reaches each by its own symbol. */
static __typeof__(__strcasecmp_l) *volatile const call___strcasecmp_l __attribute__((unused)) = __strcasecmp_l;
#define __strcasecmp_l(...) (call___strcasecmp_l(__VA_ARGS__))
static __typeof__(__strncasecmp_l) *volatile const call___strncasecmp_l __attribute__((unused)) = __strncasecmp_l;
#define __strncasecmp_l(...) (call___strncasecmp_l(__VA_ARGS__))
static __typeof__(strcasecmp) *volatile const call_strcasecmp __attribute__((unused)) = strcasecmp;
#define strcasecmp(...) (call_strcasecmp(__VA_ARGS__))
static __typeof__(strncasecmp) *volatile const call_strncasecmp __attribute__((unused)) = strncasecmp;
#define strncasecmp(...) (call_strncasecmp(__VA_ARGS__))
static __typeof__(strcasecmp_l) *volatile const call_strcasecmp_l __attribute__((unused)) = strcasecmp_l;
#define strcasecmp_l(...) (call_strcasecmp_l(__VA_ARGS__))
static __typeof__(strncasecmp_l) *volatile const call_strncasecmp_l __attribute__((unused)) = strncasecmp_l;
#define strncasecmp_l(...) (call_strncasecmp_l(__VA_ARGS__))
/* Compilers may replace these older names by standard functions: bcmp by memcmp, bcopy by memmove,
   bzero by memset. */
static __typeof__(bcmp) *volatile const call_bcmp __attribute__((unused)) = bcmp;
#define bcmp(...) (call_bcmp(__VA_ARGS__))
static __typeof__(bcopy) *volatile const call_bcopy __attribute__((unused)) = bcopy;
#define bcopy(...) (call_bcopy(__VA_ARGS__))
static __typeof__(bzero) *volatile const call_bzero __attribute__((unused)) = bzero;
#define bzero(...) (call_bzero(__VA_ARGS__))
/* As the macro takes arguments, only index followed by a parenthesis is replaced; a variable
   called index keeps working. A direct call could become strchr. */
static __typeof__(index) *volatile const call_index __attribute__((unused)) = index;
#define index(...) (call_index(__VA_ARGS__))
static __typeof__(rindex) *volatile const call_rindex __attribute__((unused)) = rindex;
#define rindex(...) (call_rindex(__VA_ARGS__))
/* Declared in unistd.h, which is included above for this function. */
static __typeof__(swab) *volatile const call_swab __attribute__((unused)) = swab;
#define swab(...) (call_swab(__VA_ARGS__))
/* From here on the functions work on wchar_t, and their lengths count elements rather than bytes. */
static __typeof__(wcslen) *volatile const call_wcslen __attribute__((unused)) = wcslen;
#define wcslen(...) (call_wcslen(__VA_ARGS__))
static __typeof__(wcscpy) *volatile const call_wcscpy __attribute__((unused)) = wcscpy;
#define wcscpy(...) (call_wcscpy(__VA_ARGS__))
static __typeof__(wcsncpy) *volatile const call_wcsncpy __attribute__((unused)) = wcsncpy;
#define wcsncpy(...) (call_wcsncpy(__VA_ARGS__))
static __typeof__(wcscat) *volatile const call_wcscat __attribute__((unused)) = wcscat;
#define wcscat(...) (call_wcscat(__VA_ARGS__))
static __typeof__(wcsncat) *volatile const call_wcsncat __attribute__((unused)) = wcsncat;
#define wcsncat(...) (call_wcsncat(__VA_ARGS__))
static __typeof__(wcscmp) *volatile const call_wcscmp __attribute__((unused)) = wcscmp;
#define wcscmp(...) (call_wcscmp(__VA_ARGS__))
static __typeof__(wcsncmp) *volatile const call_wcsncmp __attribute__((unused)) = wcsncmp;
#define wcsncmp(...) (call_wcsncmp(__VA_ARGS__))
static __typeof__(wcschr) *volatile const call_wcschr __attribute__((unused)) = wcschr;
#define wcschr(...) (call_wcschr(__VA_ARGS__))
static __typeof__(wcsrchr) *volatile const call_wcsrchr __attribute__((unused)) = wcsrchr;
#define wcsrchr(...) (call_wcsrchr(__VA_ARGS__))
static __typeof__(wcsspn) *volatile const call_wcsspn __attribute__((unused)) = wcsspn;
#define wcsspn(...) (call_wcsspn(__VA_ARGS__))
static __typeof__(wcscspn) *volatile const call_wcscspn __attribute__((unused)) = wcscspn;
#define wcscspn(...) (call_wcscspn(__VA_ARGS__))
static __typeof__(wcspbrk) *volatile const call_wcspbrk __attribute__((unused)) = wcspbrk;
#define wcspbrk(...) (call_wcspbrk(__VA_ARGS__))
/* wcstok takes three arguments, the last a pointer to the saved position, and so resembles
   strtok_r rather than strtok; __typeof__ picks that up without a handwritten prototype. */
static __typeof__(wcstok) *volatile const call_wcstok __attribute__((unused)) = wcstok;
#define wcstok(...) (call_wcstok(__VA_ARGS__))
static __typeof__(wcsstr) *volatile const call_wcsstr __attribute__((unused)) = wcsstr;
#define wcsstr(...) (call_wcsstr(__VA_ARGS__))
static __typeof__(wmemchr) *volatile const call_wmemchr __attribute__((unused)) = wmemchr;
#define wmemchr(...) (call_wmemchr(__VA_ARGS__))
static __typeof__(wmemcmp) *volatile const call_wmemcmp __attribute__((unused)) = wmemcmp;
#define wmemcmp(...) (call_wmemcmp(__VA_ARGS__))
static __typeof__(wmemcpy) *volatile const call_wmemcpy __attribute__((unused)) = wmemcpy;
#define wmemcpy(...) (call_wmemcpy(__VA_ARGS__))
static __typeof__(wmemmove) *volatile const call_wmemmove __attribute__((unused)) = wmemmove;
#define wmemmove(...) (call_wmemmove(__VA_ARGS__))
static __typeof__(wmemset) *volatile const call_wmemset __attribute__((unused)) = wmemset;
#define wmemset(...) (call_wmemset(__VA_ARGS__))
/* wcswcs is an older name for wcsstr; its separate pointer makes sure that its own entry in the
   library is called. */
static __typeof__(wcswcs) *volatile const call_wcswcs __attribute__((unused)) = wcswcs;
#define wcswcs(...) (call_wcswcs(__VA_ARGS__))
static __typeof__(wcsnlen) *volatile const call_wcsnlen __attribute__((unused)) = wcsnlen;
#define wcsnlen(...) (call_wcsnlen(__VA_ARGS__))
static __typeof__(wcpcpy) *volatile const call_wcpcpy __attribute__((unused)) = wcpcpy;
#define wcpcpy(...) (call_wcpcpy(__VA_ARGS__))
static __typeof__(wcpncpy) *volatile const call_wcpncpy __attribute__((unused)) = wcpncpy;
#define wcpncpy(...) (call_wcpncpy(__VA_ARGS__))
static __typeof__(wcsdup) *volatile const call_wcsdup __attribute__((unused)) = wcsdup;
#define wcsdup(...) (call_wcsdup(__VA_ARGS__))
static __typeof__(wcscasecmp) *volatile const call_wcscasecmp __attribute__((unused)) = wcscasecmp;
#define wcscasecmp(...) (call_wcscasecmp(__VA_ARGS__))
static __typeof__(wcsncasecmp) *volatile const call_wcsncasecmp __attribute__((unused)) = wcsncasecmp;
#define wcsncasecmp(...) (call_wcsncasecmp(__VA_ARGS__))
/* The locale argument of the _l functions passes through __VA_ARGS__ like the others, so the same
   macro form fits. */
static __typeof__(wcscasecmp_l) *volatile const call_wcscasecmp_l __attribute__((unused)) = wcscasecmp_l;
#define wcscasecmp_l(...) (call_wcscasecmp_l(__VA_ARGS__))
static __typeof__(wcsncasecmp_l) *volatile const call_wcsncasecmp_l __attribute__((unused)) = wcsncasecmp_l;
#define wcsncasecmp_l(...) (call_wcsncasecmp_l(__VA_ARGS__))

#endif
