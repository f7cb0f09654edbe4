/* The program the mutation test corrupts: thread-local data, a constructor, a library it links
 * against and data pointers. Prints "program 46" when it works. */
#include <stdio.h>

extern int mut_dep_value(void);

__thread int prog_tls = 4;
static int constructed;
static const char *const names[] = {"one", "two"};
int (*volatile dep_function)(void) = mut_dep_value;

__attribute__((constructor)) static void prog_init(void) { constructed = 2; }

int main(void) {
  /* 4 + 2 + 'o' - 'o' + 40 = 46, with the library's answer 100 folded in as 100 - 60 */
  printf("program %d\n", prog_tls + constructed + names[0][0] - 'o' + dep_function() - 60);
  return 0;
}
