/* The end of the chain: found through its requester's DT_RPATH. VALUE tells the copies apart. */
#include "say.h"
#ifndef VALUE
#define VALUE 100
#endif
__attribute__((constructor)) static void built(void) { say("c3 "); }
__attribute__((destructor)) static void gone(void) { say("d3 "); }
int three_value(void) { return VALUE; }
