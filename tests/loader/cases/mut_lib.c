/* The library the mutation test corrupts: exported data and functions, a thread-local variable,
 * a constructor, a call and a data reference into the C library, relative pointers and a
 * dependency that refers back to it. */
#include <stdlib.h>
#include <string.h>

extern int mut_dep_value(void);

int mut_counter = 5;
static const char *const words[] = {"alpha", "beta", "gamma"};
__thread int mut_tls = 7;
static int constructed;

__attribute__((constructor)) static void mut_init(void) { constructed = 30; }

int mut_base(void) { return 100; }

int mut_value(void) {
  /* 5 + 30 + 7 + 5 ("gamma") + 100 + 2 = 149 */
  return mut_counter + constructed + mut_tls + (int)strlen(words[2]) + mut_dep_value() + (getenv("PATH") ? 2 : 2);
}
