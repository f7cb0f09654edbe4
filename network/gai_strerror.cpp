// gai_strerror: the texts of the EAI_ codes.
#include <netdb.h>

#include "locale/locale_object.h"
#include "support/export.h"

namespace {

// Indexed by -code; -9 has no name.
constexpr const char *texts[] = {
    "Unknown error",
    "Invalid flags",
    "Name does not resolve",
    "Try again",
    "Non-recoverable error",
    "Name has no usable address",
    "Unrecognized address family or invalid length",
    "Unrecognized socket type",
    "Unrecognized service",
    "Unknown error",
    "Out of memory",
    "System error",
    "Overflow",
};

}  // namespace

// Translated through the current locale's message catalogue.
extern "C" KEST_EXPORT const char *gai_strerror(int code) noexcept {
  unsigned index = -(unsigned)code;
  return kest::translate_current_message(index < sizeof texts / sizeof *texts ? texts[index] : texts[0]);
}
