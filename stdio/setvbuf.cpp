// setvbuf, setbuf, setbuffer and setlinebuf. No lock and no check that I/O has happened: the
// program calls them before using the stream.
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int setvbuf(FILE *__restrict f, char *__restrict buf, int type, size_t size) {
  f->line_break = -1;
  if (type == _IONBF) {
    f->buffer_size = 0;
  } else if (type == _IOFBF || type == _IOLBF) {
    // The unget reserve comes out of the program's buffer.
    if (buf && size >= unget_reserve) {
      f->buffer = reinterpret_cast<unsigned char *>(buf) + unget_reserve;
      f->buffer_size = size - unget_reserve;
    }
    if (type == _IOLBF && f->buffer_size) f->line_break = '\n';
  } else {
    return -1;
  }
  f->stream_flags |= stream_user_buffering;
  return 0;
}

KEST_EXPORT void setbuffer(FILE *f, char *buf, size_t size) { setvbuf(f, buf, buf ? _IOFBF : _IONBF, size); }

KEST_EXPORT void setbuf(FILE *__restrict f, char *__restrict buf) { setbuffer(f, buf, BUFSIZ); }

KEST_EXPORT void setlinebuf(FILE *f) { setvbuf(f, nullptr, _IOLBF, 0); }

}
