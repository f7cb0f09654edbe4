/* Prints the constructor order, the value computed along the chain, and the destructor order. */
#include "say.h"
int one_value(void);
int main(void) {
  say("main ");
  say_number(one_value());
  say(" ");
  return 0;
}
