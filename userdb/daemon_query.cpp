// The client of the name-service cache daemon: one request per local stream connection to
// "/var/run/nscd/socket", the answer read through a stream.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/uio.h>

#include "runtime/syscall.h"
#include "userdb/userdb.h"

namespace kest {

namespace {

// The socket interface of the kernel, used here through raw system calls. These are the kernel's
// values; the public socket header is the one definition once the library exports the socket calls.
constexpr int address_family_unix = 1;
constexpr int socket_stream = 1;
constexpr int socket_cloexec = O_CLOEXEC;
constexpr int send_no_signal = 0x4000;

struct unix_address {
  u16 family;
  char path[108];
};

struct message_header {
  void *name;
  int name_length;
  iovec *iov;
  usize iov_count;
  void *control;
  usize control_length;
  unsigned flags;
};

constexpr char daemon_socket[] = "/var/run/nscd/socket";

inline u32 swap32(u32 v) { return __builtin_bswap32(v); }

FILE *not_found(FILE *f, int saved_errno) {
  errno = saved_errno;
  return f;
}

FILE *fail(FILE *f, int error) {
  if (f) fclose(f);
  errno = error;
  return nullptr;
}

}  // namespace

FILE *daemon_query(daemon_request request, const char *key, i32 *header, usize header_size, bool *swapped) {
  int saved = errno;
  usize key_length = strnlen(key, daemon_max_key) + 1;
  i32 words[3] = {daemon_version, request, (i32)key_length};
  for (int attempt = 0;; ++attempt) {
    memset(header, 0, header_size);
    header[answer_version] = daemon_version;
    *swapped = attempt == 1;

    long fd = raw_syscall(SYS_socket, address_family_unix, socket_stream | socket_cloexec, 0);
    if (fd < 0) {
      if (fd == -EAFNOSUPPORT) {
        FILE *f = fopen("/dev/null", "re");
        if (!f) return nullptr;
        return not_found(f, saved);
      }
      errno = (int)-fd;
      return nullptr;
    }
    FILE *f = fdopen((int)fd, "r");
    if (!f) {
      raw_syscall(SYS_close, fd);
      return nullptr;
    }
    if (key_length > daemon_max_key) return not_found(f, saved);

    unix_address address{};
    address.family = address_family_unix;
    memcpy(address.path, daemon_socket, sizeof daemon_socket);
    long r = raw_syscall(SYS_connect, fd, &address, sizeof(u16) + sizeof daemon_socket);
    if (r == -ECONNREFUSED || r == -EACCES || r == -ENOENT) return not_found(f, saved);
    if (r < 0) return fail(f, (int)-r);

    iovec pieces[2] = {{words, sizeof words}, {const_cast<char *>(key), key_length}};
    message_header m{};
    m.iov = pieces;
    m.iov_count = 2;
    r = raw_syscall(SYS_sendmsg, fd, &m, send_no_signal);
    if (r < 0) return fail(f, (int)-r);
    if ((usize)r != sizeof words + key_length) return fail(f, EIO);

    if (fread(header, 1, header_size, f) == header_size) {
      if (*swapped)
        for (usize i = 0; i < header_size / sizeof(i32); ++i) header[i] = (i32)swap32((u32)header[i]);
      if (header[answer_version] == daemon_version) {
        errno = saved;
        return f;
      }
      memset(header, 0, header_size);
      return fail(f, EIO);
    }
    memset(header, 0, header_size);
    header[answer_version] = daemon_version;
    if (ferror(f)) return fail(f, errno);
    fclose(f);
    // The daemon hung up without an answer: it may speak the other byte order.
    if (attempt == 1) {
      errno = EIO;
      return nullptr;
    }
    for (auto &w : words) w = (i32)swap32((u32)w);
  }
}

bool read_daemon_words(FILE *f, i32 *words, usize n, bool swapped) {
  if (fread(words, sizeof(i32), n, f) != n) return false;
  if (swapped)
    for (usize i = 0; i < n; ++i) words[i] = (i32)swap32((u32)words[i]);
  return true;
}

void format_id(u32 id, char out[12]) {
  char digits[12];
  int n = 0;
  do digits[n++] = (char)('0' + id % 10); while (id /= 10);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
}

}  // namespace kest
