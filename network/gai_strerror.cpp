// gai_strerror: the texts of the EAI_ codes.
#include <netdb.h>

#include "locale/locale_object.h"
#include "support/export.h"
#include "support/string_pool.h"

namespace {

// Indexed by -code; -9 has no name.
constexpr const char *text_list[] = {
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
// As text and offsets: no relocations at start.
constexpr auto texts = kest::make_string_pool<kest::string_pool_bytes(text_list)>(text_list);

}  // namespace

// Translated through the current locale's message catalogue.
extern "C" KEST_EXPORT const char *gai_strerror(int code) noexcept {
  unsigned index = -(unsigned)code;
  return kest::translate_current_message(index < texts.size() ? texts[index] : texts[0]);
}
