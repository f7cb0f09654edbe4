/*
 * Adds 10 to three_value's result, giving 110 with the default VALUE, and announces its
 * construction and destruction.
 */
#include "say.h"
int three_value(void);
__attribute__((constructor)) static void built(void) { say("c2 "); }
__attribute__((destructor)) static void gone(void) { say("d2 "); }
int two_value(void) { return 10 + three_value(); }
