// malloc. Weak, so that a program's own definition wins in a static link even when this object is
// pulled in; the hidden second name always reaches this definition.
#include "malloc/allocator.h"
#include "support/export.h"

extern "C" {
KEST_EXPORT_WEAK void *malloc(__SIZE_TYPE__ n) { return kest::allocate(n); }
// The compiler knows the standard name's attributes; the second name is only compared by address.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-attributes"
KEST_HIDDEN_ALIAS(malloc, __kest_own_malloc);
#pragma GCC diagnostic pop
}
