/* Built twice: with WITH_ALL it defines everything the program uses; without, two symbols are
 * missing. */
#include "say.h"
__attribute__((constructor)) static void built(void) { say("constructed\n"); }
int kept_function(void) { return 1; }
#ifdef WITH_ALL
int gone_function(void) { return 2; }
int gone_data = 3;
#endif
