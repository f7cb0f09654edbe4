// The enumeration functions of the host, network and service databases: there is no enumeration
// (hosts and services are searched by key; networks are not kept at all).
#include <netdb.h>

#include "support/export.h"

extern "C" {

KEST_EXPORT void sethostent(int) {}
KEST_EXPORT struct hostent *gethostent(void) { return nullptr; }
KEST_EXPORT void endhostent(void) {}
KEST_EXPORT void setnetent(int) {}
KEST_EXPORT struct netent *getnetent(void) { return nullptr; }
KEST_EXPORT void endnetent(void) {}
KEST_EXPORT struct netent *getnetbyaddr(uint32_t, int) { return nullptr; }
KEST_EXPORT struct netent *getnetbyname(const char *) { return nullptr; }
KEST_EXPORT void setservent(int) {}
KEST_EXPORT struct servent *getservent(void) { return nullptr; }
KEST_EXPORT void endservent(void) {}

}
