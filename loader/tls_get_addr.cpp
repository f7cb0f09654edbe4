// __tls_get_addr: dynamic TLS access of the traditional dialect (and of dlsym for TLS symbols).
#include "loader/tls.h"
#include "support/export.h"

// pair = (module ID, offset in its block). Every block exists in every thread by the time code can
// ask for it, so this never allocates: one DTV load and an add.
extern "C" KEST_EXPORT void *__tls_get_addr(kest::uptr *pair) {
  return (kest::u8 *)kest::current_thread()->dtv_pointer[pair[0]] + pair[1];
}
