/*
 * Prints "2 4 3" when versioned() binds to the default version, "1 4 3" when it binds to VERS_1.
 */
#include "say.h"
int versioned(void);
int current(void);
int retired(void);
int main(void) {
  say_number(versioned());
  say(" ");
  say_number(current());
  say(" ");
  say_number(retired());
  return 0;
}
