/*
 * Exits with 0 only when the three library definitions add up to 1 + 2 + 3 = 6.
 */
#include "say.h"
int kept_function(void);
int gone_function(void);
extern int gone_data;
__attribute__((constructor)) static void built(void) { say("program constructed\n"); }
int main(void) {
  say("main\n");
  return kept_function() + gone_function() + gone_data == 6 ? 0 : 1;
}
