/* Prints which definitions the program and the libraries reach. With OWN_WHICH the program has
 * its own which(); with OWN_BOUND its own bound(). */
#include "say.h"
int which(void);
int which_from_library(void);
int bound(void);
int bound_from_library(void);
#ifdef OWN_WHICH
int which(void) { return 2; }
#endif
#ifdef OWN_BOUND
int bound(void) { return 20; }
#endif
int main(void) {
  say_number(which());
  say(" ");
  say_number(which_from_library());
  say(" ");
  say_number(bound());
  say(" ");
  say_number(bound_from_library());
  return 0;
}
