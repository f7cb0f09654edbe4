// lckpwdf and ulckpwdf: the library writes no database file, so there is nothing to lock; both
// succeed.
#include <shadow.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT int lckpwdf(void) { return 0; }
KEST_ALIAS(lckpwdf, ulckpwdf);

}
