// feof, ferror, clearerr and fileno. The _unlocked names are the same functions: the lock is
// cheap, and recursive for a flockfile owner.
#include <errno.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Old names, not in any header; declared here with the attributes of their targets.
int _IO_feof_unlocked(FILE *) noexcept;
int _IO_ferror_unlocked(FILE *) noexcept;

KEST_EXPORT int feof(FILE *f) {
  stream_guard g(f);
  return (f->stream_flags & stream_eof) != 0;
}
KEST_ALIAS(feof, feof_unlocked);
KEST_ALIAS(feof, _IO_feof_unlocked);

KEST_EXPORT int ferror(FILE *f) {
  stream_guard g(f);
  return (f->stream_flags & stream_error) != 0;
}
KEST_ALIAS(ferror, ferror_unlocked);
KEST_ALIAS(ferror, _IO_ferror_unlocked);

KEST_EXPORT void clearerr(FILE *f) {
  stream_guard g(f);
  f->stream_flags &= ~(stream_eof | stream_error);
}
KEST_ALIAS(clearerr, clearerr_unlocked);

KEST_EXPORT int fileno(FILE *f) {
  stream_guard g(f);
  if (f->descriptor < 0) {
    current_thread()->errno_value = EBADF;
    return -1;
  }
  return f->descriptor;
}
KEST_ALIAS(fileno, fileno_unlocked);

}
