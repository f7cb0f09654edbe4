// regerror: the text of a regcomp or regexec result, in the current locale's language.
#include <regex.h>
#include <stdio.h>

#include "locale/locale_object.h"
#include "support/export.h"
#include "support/string_pool.h"

namespace {

constexpr const char *message_list[] = {
    "No error",
    "No match",
    "Invalid regexp",
    "Unknown collating element",
    "Unknown character class name",
    "Trailing backslash",
    "Invalid back reference",
    "Missing ']'",
    "Missing ')'",
    "Missing '}'",
    "Invalid contents of {}",
    "Invalid character range",
    "Out of memory",
    "Repetition not preceded by valid expression",
};
// As text and offsets: no relocations at start.
constexpr auto messages = kest::make_string_pool<kest::string_pool_bytes(message_list)>(message_list);

}  // namespace

extern "C" KEST_EXPORT size_t regerror(int code, const regex_t *__restrict, char *__restrict buf,
                                       size_t size) {
  const char *text = code >= 0 && code < int(messages.size()) ? messages[code]
                                                                                : "Unknown error";
  text = kest::translate_current_message(text);
  return size_t(snprintf(buf, size, "%s", text)) + 1;
}
