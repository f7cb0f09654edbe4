/*
 * Doubles the p_value() defined in dl_ctor_open.c, so q_value() gives 5 * 2 = 10.
 */
#include "say.h"
int p_value(void);
int q_value(void) { return p_value() * 2; }
__attribute__((constructor)) static void built(void) { say("ctor q\n"); }
