// The wide-character layer of streams: a wide stream is a byte stream whose bytes are the
// multibyte encoding of its characters, converted here one character at a time in the encoding
// the stream fixed when it became oriented.
#pragma once

#include <wchar.h>

#include "locale/locale_object.h"
#include "stdio/stream.h"

namespace kest {

// fwide's body; the caller holds the stream lock.
int orient_stream(FILE *f, int mode);

// The bodies of fgetwc and fputwc; the caller holds the stream lock.
wint_t getwc_unlocked_body(FILE *f);
wint_t putwc_unlocked_body(wchar_t wc, FILE *f);

// Makes the stream's encoding the calling thread's locale for the life of the record, so that the
// multibyte functions convert in it; the thread's own locale is back afterwards.
class stream_locale_scope {
 public:
  explicit stream_locale_scope(FILE *f) : self_(current_thread()), saved_(self_->current_locale) {
    self_->current_locale = f->wide_locale;
  }
  ~stream_locale_scope() { self_->current_locale = saved_; }
  stream_locale_scope(const stream_locale_scope &) = delete;
  stream_locale_scope &operator=(const stream_locale_scope &) = delete;

 private:
  thread_descriptor *self_;
  __locale_struct *saved_;
};

// The encoding a stream fixed when it became oriented: UTF-8 or one byte per character.
inline bool stream_is_utf8(const FILE *f) { return f->wide_locale && f->wide_locale->category[0]; }

// A wide operation makes an undecided stream wide; a byte-oriented one stays as it is.
inline void make_wide(FILE *f) {
  if (f->orientation <= 0) orient_stream(f, 1);
}

}  // namespace kest
