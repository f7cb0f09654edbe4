// The shadow iterator, which the library does not provide (shadow entries are looked up by name):
// getspent finds nothing, setspent and endspent do nothing.
#include <shadow.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT struct spwd *getspent(void) { return nullptr; }

KEST_EXPORT void setspent(void) {}
KEST_ALIAS(setspent, endspent);

}
