// The single-byte operations: getc and putc with their locked and unlocked names.
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

// The streams that may need locking (lock_owner not negative), kept out of line so that the
// fast path of an unlocked stream needs no stack frame.
[[gnu::noinline]] int getc_lockable(FILE *f) {
  return with_byte_lock(f, [f] { return getc_fast(f); });
}

[[gnu::noinline]] int putc_lockable(int c, FILE *f) {
  return with_byte_lock(f, [c, f] { return putc_fast(c, f); });
}

}  // namespace

extern "C" {

KEST_EXPORT int getc(FILE *f) {
  if (f->lock_owner < 0) return getc_fast(f);
  return getc_lockable(f);
}
KEST_ALIAS(getc, fgetc);
KEST_ALIAS(getc, _IO_getc);

KEST_EXPORT int getchar() { return getc(stdin); }

KEST_EXPORT int getc_unlocked(FILE *f) { return getc_fast(f); }
KEST_ALIAS(getc_unlocked, fgetc_unlocked);
KEST_ALIAS(getc_unlocked, _IO_getc_unlocked);

KEST_EXPORT int getchar_unlocked() { return getc_fast(stdin); }

KEST_EXPORT int putc(int c, FILE *f) {
  if (f->lock_owner < 0) return putc_fast(c, f);
  return putc_lockable(c, f);
}
KEST_ALIAS(putc, fputc);
KEST_ALIAS(putc, _IO_putc);

KEST_EXPORT int putchar(int c) { return putc(c, stdout); }

KEST_EXPORT int putc_unlocked(int c, FILE *f) { return putc_fast(c, f); }
KEST_ALIAS(putc_unlocked, fputc_unlocked);
KEST_ALIAS(putc_unlocked, _IO_putc_unlocked);

KEST_EXPORT int putchar_unlocked(int c) { return putc_fast(c, stdout); }

}
