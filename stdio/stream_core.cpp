// The read/write switch, the byte slow paths and the buffered write.
#include "stdio/stream.h"
#include "support/export.h"

namespace kest {

int stream_to_read(FILE *f) {
  set_byte_orientation(f);
  if (f->write_pos != f->write_base) f->write_hook(f, nullptr, 0);
  f->write_pos = f->write_base = f->write_end = nullptr;
  if (f->stream_flags & stream_no_read) {
    f->stream_flags |= stream_error;
    return EOF;
  }
  f->read_pos = f->read_end = f->buffer + f->buffer_size;
  return (f->stream_flags & stream_eof) ? EOF : 0;
}

// Buffered input is dropped without seeking: callers that must keep the file position right
// settle it first.
int stream_to_write(FILE *f) {
  set_byte_orientation(f);
  if (f->stream_flags & stream_no_write) {
    f->stream_flags |= stream_error;
    return EOF;
  }
  f->read_pos = f->read_end = nullptr;
  f->write_pos = f->write_base = f->buffer;
  f->write_end = f->buffer + f->buffer_size;
  return 0;
}

usize stream_write_bytes(const unsigned char *bytes, usize length, FILE *f) {
  if (!f->write_end && stream_to_write(f)) return 0;
  // Too much for the room left: the pending output and these bytes go out together.
  if (length > (usize)(f->write_end - f->write_pos)) return f->write_hook(f, bytes, length);
  usize head = 0;
  if (f->line_break >= 0) {
    if (const unsigned char *nl = find_last_byte(bytes, '\n', length)) {
      head = nl - bytes + 1;
      usize written = f->write_hook(f, bytes, head);
      if (written < head) return written;
    }
  }
  __builtin_memcpy(f->write_pos, bytes + head, length - head);
  f->write_pos += length - head;
  return length;
}

// Word-at-a-time search: a word holds the byte when (w ^ pattern) has a zero byte.
const unsigned char *find_byte(const unsigned char *p, int c, usize n) {
  const unsigned char b = (unsigned char)c;
  while (n && ((uptr)p & 7)) {
    if (*p == b) return p;
    ++p, --n;
  }
  const u64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL, pattern = ones * b;
  while (n >= 8) {
    u64 w;
    __builtin_memcpy(&w, p, 8);
    w ^= pattern;
    if ((w - ones) & ~w & highs) break;
    p += 8, n -= 8;
  }
  for (; n; ++p, --n)
    if (*p == b) return p;
  return nullptr;
}

const unsigned char *find_last_byte(const unsigned char *p, int c, usize n) {
  const unsigned char b = (unsigned char)c;
  while (n)
    if (p[--n] == b) return p + n;
  return nullptr;
}

// From 128 bytes on (a block read through the buffer copies up to a whole buffer; shorter copies
// are memcpy's): 256 bytes per iteration in four-register loads and stores, then at most one more
// 128-byte step, and the last 128 bytes (loaded before the loop) stored last, overlapping what was
// already stored.
void copy_large(void *dst, const void *src, usize n) {
  auto *d = static_cast<unsigned char *>(dst);
  auto *s = static_cast<const unsigned char *>(src);
  unsigned char *d_last = d + n - 128;
  const unsigned char *s_last = s + n - 128;
  __asm__ volatile(
      "ld1 {v24.16b-v27.16b}, [%[sl]], #64\n\t"
      "ld1 {v28.16b-v31.16b}, [%[sl]]\n\t"
      "subs %[n], %[n], #256\n\t"
      "b.ls 2f\n"
      "1:\n\t"
      "ld1 {v0.16b-v3.16b}, [%[s]], #64\n\t"
      "ld1 {v4.16b-v7.16b}, [%[s]], #64\n\t"
      "ld1 {v16.16b-v19.16b}, [%[s]], #64\n\t"
      "ld1 {v20.16b-v23.16b}, [%[s]], #64\n\t"
      "subs %[n], %[n], #256\n\t"
      "st1 {v0.16b-v3.16b}, [%[d]], #64\n\t"
      "st1 {v4.16b-v7.16b}, [%[d]], #64\n\t"
      "st1 {v16.16b-v19.16b}, [%[d]], #64\n\t"
      "st1 {v20.16b-v23.16b}, [%[d]], #64\n\t"
      "b.hi 1b\n"
      "2:\n\t"
      // n + 256 bytes are left, at most 256; the last 128 are covered by the final stores.
      "cmn %[n], #128\n\t"
      "b.le 3f\n\t"
      "ld1 {v0.16b-v3.16b}, [%[s]], #64\n\t"
      "ld1 {v4.16b-v7.16b}, [%[s]]\n\t"
      "st1 {v0.16b-v3.16b}, [%[d]], #64\n\t"
      "st1 {v4.16b-v7.16b}, [%[d]]\n"
      "3:\n\t"
      "st1 {v24.16b-v27.16b}, [%[dl]], #64\n\t"
      "st1 {v28.16b-v31.16b}, [%[dl]]"
      : [d] "+r"(d), [s] "+r"(s), [n] "+r"(n), [sl] "+r"(s_last), [dl] "+r"(d_last)
      :
      : "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v16", "v17", "v18", "v19", "v20", "v21", "v22", "v23",
        "v24", "v25", "v26", "v27", "v28", "v29", "v30", "v31", "cc", "memory");
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int __uflow(FILE *f) {
  unsigned char b;
  if (!stream_to_read(f) && f->read_hook(f, &b, 1) == 1) return b;
  return EOF;
}

KEST_EXPORT int __overflow(FILE *f, int c) {
  unsigned char b = (unsigned char)c;
  if (!f->write_end && stream_to_write(f)) return EOF;
  if (f->write_pos != f->write_end && (int)b != f->line_break) return *f->write_pos++ = b;
  return f->write_hook(f, &b, 1) == 1 ? b : EOF;
}

}
