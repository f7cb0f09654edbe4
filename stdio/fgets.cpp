// fgets and gets.
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT char *fgets(char *__restrict s, int n, FILE *__restrict f) {
  stream_guard g(f);
  // With n == 1 there is room for the terminator alone: s becomes empty and nothing is read. With
  // n < 1 s is left untouched.
  if (n <= 1) {
    set_byte_orientation(f);
    if (n < 1) return nullptr;
    *s = 0;
    return s;
  }
  usize room = (usize)n - 1;
  char *p = s;
  while (room) {
    if (f->read_pos != f->read_end) {
      usize avail = (usize)(f->read_end - f->read_pos);
      const unsigned char *nl = find_byte(f->read_pos, '\n', avail);
      usize k = nl ? (usize)(nl - f->read_pos) + 1 : avail;
      bool ends_line = nl != nullptr;
      // With "ab\ncd" buffered, room 10 takes 3 bytes and stops at the newline; room 2 takes "ab",
      // and the newline stays for the next read.
      if (k > room) k = room, ends_line = false;
      __builtin_memcpy(p, f->read_pos, k);  // a line: mostly short
      f->read_pos += k;
      p += k;
      room -= k;
      if (ends_line) break;
      continue;
    }
    int c = __uflow(f);
    if (c == EOF) {
      // A read error discards a partial line; end of file ends it.
      if (p == s || !(f->stream_flags & stream_eof)) return nullptr;
      break;
    }
    *p++ = (char)c;
    --room;
    if (c == '\n') break;
  }
  *p = 0;
  return s;
}
KEST_ALIAS(fgets, fgets_unlocked);

KEST_EXPORT char *gets(char *s) {
  stream_guard g(stdin);
  char *p = s;
  int c;
  while ((c = getc_fast(stdin)) != EOF && c != '\n') *p++ = (char)c;
  *p = 0;
  // The newline is consumed but not stored, so an empty line returns s with an empty string, while
  // end of file before any byte returns null.
  if (c != '\n' && (!(stdin->stream_flags & stream_eof) || p == s)) return nullptr;
  return s;
}

}
