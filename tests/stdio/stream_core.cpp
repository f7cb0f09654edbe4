// White-box checks of the stream core: the mode table, the buffered write's calls of the write
// hook, the read hook's refill through one vectored read, open_stream_on_buffer, and the lock
// word's life through flockfile.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "ktest.h"
#include "stdio/stream.h"

using namespace kest;

namespace {

struct hook_call {
  usize pending, length;
};
hook_call calls[16];
int call_count;

// Records what reaches the hook and accepts everything, as a descriptor hook would.
usize recording_write_hook(FILE *f, const unsigned char *, usize length) {
  if (call_count < 16) calls[call_count] = {(usize)(f->write_pos - f->write_base), length};
  ++call_count;
  f->write_end = f->buffer + f->buffer_size;
  f->write_pos = f->write_base = f->buffer;
  return length;
}

void mode_table() {
  static const struct {
    const char *mode;
    int flags;
  } cases[] = {
      {"r", O_RDONLY},
      {"rb", O_RDONLY},
      {"r+", O_RDWR},
      {"w", O_WRONLY | O_CREAT | O_TRUNC},
      {"w+", O_RDWR | O_CREAT | O_TRUNC},
      {"wx", O_WRONLY | O_CREAT | O_TRUNC | O_EXCL},
      {"a", O_WRONLY | O_CREAT | O_APPEND},
      {"a+e", O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC},
      {"rb+xe", O_RDWR | O_EXCL | O_CLOEXEC},
      {"x", -1},
      {"+", -1},
      {"", -1},
  };
  for (auto &c : cases) {
    if (mode_to_open_flags(c.mode) != c.flags) {
      kt_write(2, "mode ");
      kt_write(2, c.mode);
      kt_write(2, "\n");
      KT_CHECK_EQ(mode_to_open_flags(c.mode), c.flags);
    }
  }
}

void buffered_write_calls() {
  static unsigned char storage[unget_reserve + 16];
  FILE f = {};
  f.buffer = storage + unget_reserve;
  f.buffer_size = 16;
  f.write_hook = recording_write_hook;
  f.line_break = '\n';
  f.lock_owner = -1;
  f.orientation = 0;

  // a, newline, b, c: the first two go to the hook, the last two stay.
  call_count = 0;
  KT_CHECK_EQ(stream_write_bytes((const unsigned char *)"a\nbc", 4, &f), 4);
  KT_CHECK_EQ(call_count, 1);
  KT_CHECK_EQ(calls[0].pending, 0);
  KT_CHECK_EQ(calls[0].length, 2);
  KT_CHECK_EQ(f.write_pos - f.write_base, 2);
  KT_CHECK(f.orientation < 0);  // the first byte operation made the stream byte-oriented

  // More than the room left: one hook call with the pending bytes and all the new ones.
  call_count = 0;
  KT_CHECK_EQ(stream_write_bytes((const unsigned char *)"0123456789abcdefgh", 18, &f), 18);
  KT_CHECK_EQ(call_count, 1);
  KT_CHECK_EQ(calls[0].pending, 2);
  KT_CHECK_EQ(calls[0].length, 18);

  // A fully buffered stream never calls the hook for bytes that fit.
  f.line_break = -1;
  call_count = 0;
  KT_CHECK_EQ(stream_write_bytes((const unsigned char *)"x\ny\n", 4, &f), 4);
  KT_CHECK_EQ(call_count, 0);
  // __overflow on a full buffer hands over the pending bytes with the new one.
  for (int i = 0; i < 12; ++i) putc_fast('z', &f);
  KT_CHECK_EQ(f.write_pos, f.write_end);
  KT_CHECK_EQ(putc_fast('!', &f), '!');
  KT_CHECK_EQ(call_count, 1);
  KT_CHECK_EQ(calls[0].pending, 16);
  KT_CHECK_EQ(calls[0].length, 1);
}

// A read of 3000 bytes from a file of 5000 through a 1024-byte buffer: the destination gets
// 2999 bytes plus the first buffered one, and the buffer holds the next 1023.
void read_hook_refills() {
  static unsigned char storage[unget_reserve + 1024], file[5000], dst[3000];
  for (int i = 0; i < 5000; ++i) file[i] = (unsigned char)(i * 7);
  int fd = open("stream_core.data", O_RDWR | O_CREAT | O_TRUNC, 0600);
  KT_CHECK_EQ(write(fd, file, 5000), 5000);
  lseek(fd, 0, SEEK_SET);
  FILE f = {};
  f.descriptor = fd;
  f.buffer = storage + unget_reserve;
  f.buffer_size = 1024;
  f.read_hook = fd_read_hook;
  f.lock_owner = -1;
  KT_CHECK_EQ(stream_to_read(&f), 0);
  KT_CHECK_EQ(fd_read_hook(&f, dst, 3000), 3000);
  bool same = true;
  for (int i = 0; i < 3000; ++i) same &= dst[i] == file[i];
  KT_CHECK(same);
  KT_CHECK_EQ(f.read_end - f.read_pos, 1023);
  KT_CHECK_EQ(*f.read_pos, file[3000]);
  KT_CHECK_EQ(lseek(fd, 0, SEEK_CUR), 3000 + 1023);
  // At the end: 977 bytes arrive, fewer than asked, and end of file is not yet set.
  f.read_pos = f.read_end;
  KT_CHECK_EQ(fd_read_hook(&f, dst, 2000), 977);
  KT_CHECK(!(f.stream_flags & stream_eof));
  KT_CHECK_EQ(fd_read_hook(&f, dst, 2000), 0);
  KT_CHECK(f.stream_flags & stream_eof);
  close(fd);
}

void stream_on_buffer() {
  static unsigned char buf[64];
  FILE f;
  errno = 0;
  KT_CHECK(open_stream_on_buffer("stream_core.missing", &f, buf, sizeof buf) == nullptr);
  KT_CHECK_EQ(errno, ENOENT);
  FILE *s = open_stream_on_buffer("stream_core.data", &f, buf, sizeof buf);
  KT_CHECK(s == &f);
  KT_CHECK_EQ(fcntl(f.descriptor, F_GETFD), FD_CLOEXEC);
  KT_CHECK_EQ(f.buffer_size, 56);
  KT_CHECK(f.buffer == buf + 8);
  KT_CHECK_EQ(getc(s), 0);
  KT_CHECK_EQ(getc(s), 7);
  KT_CHECK_EQ(fputc('x', s), EOF);  // read-only
  int fd = f.descriptor;
  KT_CHECK_EQ(fclose(s), 0);        // closes the descriptor, keeps the record
  KT_CHECK_EQ(fcntl(fd, F_GETFD), -1);
  unlink("stream_core.data");
}

void lock_word() {
  FILE *f = fopen("stream_core.lock", "w");
  KT_CHECK_EQ(f->lock_owner, -1);  // single-threaded: no locking at all
  flockfile(f);                    // explicit locking makes it real
  KT_CHECK_EQ(f->lock_owner, current_thread()->kernel_tid);
  KT_CHECK_EQ(f->lock_depth, 1);
  KT_CHECK(current_thread()->locked_streams == f);
  flockfile(f);
  KT_CHECK_EQ(f->lock_depth, 2);
  KT_CHECK_EQ(putc('a', f), 'a');  // the owner's byte operation takes the fast path
  KT_CHECK_EQ(f->lock_owner, current_thread()->kernel_tid);
  funlockfile(f);
  funlockfile(f);
  KT_CHECK_EQ(f->lock_owner, 0);
  KT_CHECK(current_thread()->locked_streams == nullptr);
  KT_CHECK_EQ(putc('b', f), 'b');  // a locked byte operation leaves the word free
  KT_CHECK_EQ(f->lock_owner, 0);
  KT_CHECK_EQ(fclose(f), 0);
  unlink("stream_core.lock");
}

}  // namespace

int main() {
  mode_table();
  buffered_write_calls();
  read_hook_refills();
  stream_on_buffer();
  lock_word();
  return kt_finish();
}
