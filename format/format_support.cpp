// Small pieces of the printf engine that other subsystems will take over: the message of %m and
// the conversion of wide characters for %lc and %ls.
#include <errno.h>

#include "format/format.h"
#include "locale/multibyte.h"
#include "runtime/error_table.h"
#ifndef KEST_HOST_TEST
#include "locale/locale_object.h"
#endif

namespace kest {

#ifndef KEST_HOST_TEST
// The text of strerror: translated through the current locale's catalogue.
const char *format_error_text(int number) { return translate_current_message(error_message_text(number)); }

// In the current locale's encoding: UTF-8, or one byte per character in the C locale.
int format_wide_char(char *out, u32 wc) { return encode_one(out, wc, current_is_utf8()); }
#else
// The host tests run in the C locale, with untranslated messages.
const char *format_error_text(int number) { return error_message_text(number); }
int format_wide_char(char *out, u32 wc) { return encode_one(out, wc, false); }
#endif

}  // namespace kest
