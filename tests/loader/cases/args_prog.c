/* Prints its argument count and arguments, one per line, and whether its library's constructor
 * ran. */
#include "say.h"
int args_library_built(void);
int main(int argc, char **argv) {
  int i;
  say_number(argc);
  say("\n");
  for (i = 0; i < argc; i++) {
    say(argv[i]);
    say("\n");
  }
  say(args_library_built() ? "library constructed\n" : "library not constructed\n");
  return argv[argc] == 0 ? 0 : 1;
}
