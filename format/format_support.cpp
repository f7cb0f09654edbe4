// Small pieces of the printf engine that other subsystems will take over: the message of %m and
// the conversion of wide characters for %lc and %ls.
#include <errno.h>

#include "format/format.h"
#include "runtime/error_table.h"

namespace kest {

// Without message catalogues the message is the built-in text.
const char *format_error_text(int number) { return error_message_text(number); }

// Until locales exist every program runs in the C locale, where the multibyte form is one byte
// per character: ASCII as itself and the wide characters U+DF80 to U+DFFF as the high bytes.
int format_wide_char(char *out, u32 wc) {
  if (wc < 0x80) {
    *out = (char)wc;
    return 1;
  }
  if (wc - 0xdf80 < 0x80) {
    *out = (char)(wc - 0xdf00);
    return 1;
  }
  return -1;
}

}  // namespace kest
