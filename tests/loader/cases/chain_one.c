/*
 * Adds 1 to two_value's result and announces its own construction and destruction.
 */
#include "say.h"
int two_value(void);
__attribute__((constructor)) static void built(void) { say("c1 "); }
__attribute__((destructor)) static void gone(void) { say("d1 "); }
int one_value(void) { return 1 + two_value(); }
