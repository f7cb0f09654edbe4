/*
 * Prints "f0 d0 lib0" when undefined weak references resolve to address zero, then two numbers
 * showing which definitions were reached.
 */
#include "say.h"
extern int missing_function(void) __attribute__((weak));
extern int missing_data __attribute__((weak));
int chosen(void);
int library_sees_nowhere(void);
int library_calls_program(void);
/* Satisfies the weak reference in weak_lib.c, whose library_calls_program() then returns 5 instead
   of -1. */
int program_supplies(void) { return 5; }
int main(void) {
  say(missing_function == 0 ? "f0 " : "f? ");
  say(&missing_data == 0 ? "d0 " : "d? ");
  say(library_sees_nowhere() ? "lib0 " : "lib? ");
  say_number(library_calls_program());
  say(" ");
  say_number(chosen());
  return 0;
}
