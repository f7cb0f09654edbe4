/*
 * Records in a flag that the constructor ran, so args_library_built returns 0 if it was skipped.
 */
#include "say.h"
static int built;
__attribute__((constructor)) static void build(void) { built = 1; }
int args_library_built(void) { return built; }
