// The user-accounting functions. No accounting database is kept: lookups find nothing, updates
// are dropped, and a database cannot be selected.
#include <errno.h>
#include <utmp.h>
#include <utmpx.h>

#include "support/export.h"

// Fixed answers for programs that use the accounting interface: no function reads its arguments or
// keeps state, so calls may come in any order. The utmpx and utmp families behave alike. The
// assertion stops the build if either record stops being 400 bytes.
static_assert(sizeof(struct utmpx) == 400 && sizeof(struct utmp) == 400, "the traditional record size");

extern "C" {

KEST_EXPORT void setutxent(void) {}
KEST_EXPORT void endutxent(void) {}
KEST_EXPORT struct utmpx *getutxent(void) { return nullptr; }
KEST_EXPORT struct utmpx *getutxid(const struct utmpx *) { return nullptr; }
KEST_EXPORT struct utmpx *getutxline(const struct utmpx *) { return nullptr; }
// Null tells the caller that the record was not stored; errno is left alone.
KEST_EXPORT struct utmpx *pututxline(const struct utmpx *) { return nullptr; }
KEST_EXPORT void updwtmpx(const char *, const struct utmpx *) {}
// Selecting a file is refused with an error number, unlike the lookups, which just return null.
KEST_EXPORT int utmpxname(const char *) {
  errno = ENOTSUP;
  return -1;
}

KEST_EXPORT void setutent(void) {}
KEST_EXPORT void endutent(void) {}
KEST_EXPORT struct utmp *getutent(void) { return nullptr; }
KEST_EXPORT struct utmp *getutid(const struct utmp *) { return nullptr; }
KEST_EXPORT struct utmp *getutline(const struct utmp *) { return nullptr; }
KEST_EXPORT struct utmp *pututline(const struct utmp *) { return nullptr; }
KEST_EXPORT void updwtmp(const char *, const struct utmp *) {}
KEST_EXPORT int utmpname(const char *) {
  errno = ENOTSUP;
  return -1;
}

}
