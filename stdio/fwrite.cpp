// fwrite, fputs, puts, getw and putw.
#include <errno.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT size_t fwrite(const void *__restrict src, size_t size, size_t count, FILE *__restrict f) {
  usize total;
  if (!size) return 0;
  usize accepted;
  {
    stream_guard g(f);
    // A request larger than the address space fails whole: nothing is written.
    if (__builtin_mul_overflow(size, count, &total)) {
      f->stream_flags |= stream_error;
      current_thread()->errno_value = EOVERFLOW;
      return 0;
    }
    accepted = stream_write_bytes(static_cast<const unsigned char *>(src), total, f);
  }
  // A short write counts whole elements only: with size 4 and count 3, 10 accepted bytes give 10 /
  // 4 = 2, although part of the third element was taken.
  return accepted == total ? count : accepted / size;
}
KEST_ALIAS(fwrite, fwrite_unlocked);

KEST_EXPORT int fputs(const char *__restrict s, FILE *__restrict f) {
  usize n = 0;
  while (s[n]) ++n;
  return fwrite(s, 1, n, f) == n ? 0 : EOF;
}
KEST_ALIAS(fputs, fputs_unlocked);

KEST_EXPORT int puts(const char *s) {
  // Held across both calls so that no other thread's output lands between text and newline; the
  // guard inside fwrite nests because the lock is recursive for its owner.
  stream_guard g(stdout);
  if (fputs(s, stdout) != 0 || putc_fast('\n', stdout) == EOF) return EOF;
  return 0;
}

KEST_EXPORT int getw(FILE *f) {
  int v;
  // A stored -1 looks the same as EOF; feof and ferror tell them apart.
  return fread(&v, sizeof v, 1, f) == 1 ? v : EOF;
}

KEST_EXPORT int putw(int v, FILE *f) { return fwrite(&v, sizeof v, 1, f) == 1 ? 0 : -1; }

}
