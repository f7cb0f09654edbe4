// The messages behind strerror: one pool of NUL-terminated strings whose first string is the
// message for numbers without one of their own, and 16-bit offsets into it indexed by error number.
// Offsets instead of pointers keep the table free of relocations. Built at compile time from the
// list below; pure, so it is also compiled into the host tests.
#pragma once

#include "support/types.h"

namespace kest {

struct error_message {
  int number;
  const char *text;
};

inline constexpr const char no_error_information[] = "No error information";
inline constexpr int error_table_limit = 132;  // numbers 0..131

inline constexpr error_message error_messages[] = {
    {1, "Operation not permitted"},  // EPERM
    {2, "No such file or directory"},  // ENOENT
    {3, "No such process"},  // ESRCH
    {4, "Interrupted system call"},  // EINTR
    {5, "I/O error"},  // EIO
    {6, "No such device or address"},  // ENXIO
    {7, "Argument list too long"},  // E2BIG
    {8, "Exec format error"},  // ENOEXEC
    {9, "Bad file descriptor"},  // EBADF
    {10, "No child process"},  // ECHILD
    {11, "Resource temporarily unavailable"},  // EAGAIN
    {12, "Out of memory"},  // ENOMEM
    {13, "Permission denied"},  // EACCES
    {14, "Bad address"},  // EFAULT
    {15, "Block device required"},  // ENOTBLK
    {16, "Resource busy"},  // EBUSY
    {17, "File exists"},  // EEXIST
    {18, "Cross-device link"},  // EXDEV
    {19, "No such device"},  // ENODEV
    {20, "Not a directory"},  // ENOTDIR
    {21, "Is a directory"},  // EISDIR
    {22, "Invalid argument"},  // EINVAL
    {23, "Too many open files in system"},  // ENFILE
    {24, "No file descriptors available"},  // EMFILE
    {25, "Not a tty"},  // ENOTTY
    {26, "Text file busy"},  // ETXTBSY
    {27, "File too large"},  // EFBIG
    {28, "No space left on device"},  // ENOSPC
    {29, "Invalid seek"},  // ESPIPE
    {30, "Read-only file system"},  // EROFS
    {31, "Too many links"},  // EMLINK
    {32, "Broken pipe"},  // EPIPE
    {33, "Domain error"},  // EDOM
    {34, "Result not representable"},  // ERANGE
    {35, "Resource deadlock would occur"},  // EDEADLK
    {36, "Filename too long"},  // ENAMETOOLONG
    {37, "No locks available"},  // ENOLCK
    {38, "Function not implemented"},  // ENOSYS
    {39, "Directory not empty"},  // ENOTEMPTY
    {40, "Symbolic link loop"},  // ELOOP
    {42, "No message of desired type"},  // ENOMSG
    {43, "Identifier removed"},  // EIDRM
    {60, "Device not a stream"},  // ENOSTR
    {61, "No data available"},  // ENODATA
    {62, "Device timeout"},  // ETIME
    {63, "Out of streams resources"},  // ENOSR
    {67, "Link has been severed"},  // ENOLINK
    {71, "Protocol error"},  // EPROTO
    {72, "Multihop attempted"},  // EMULTIHOP
    {74, "Bad message"},  // EBADMSG
    {75, "Value too large for data type"},  // EOVERFLOW
    {77, "File descriptor in bad state"},  // EBADFD
    {84, "Illegal byte sequence"},  // EILSEQ
    {88, "Not a socket"},  // ENOTSOCK
    {89, "Destination address required"},  // EDESTADDRREQ
    {90, "Message too large"},  // EMSGSIZE
    {91, "Protocol wrong type for socket"},  // EPROTOTYPE
    {92, "Protocol not available"},  // ENOPROTOOPT
    {93, "Protocol not supported"},  // EPROTONOSUPPORT
    {94, "Socket type not supported"},  // ESOCKTNOSUPPORT
    {95, "Not supported"},  // EOPNOTSUPP
    {96, "Protocol family not supported"},  // EPFNOSUPPORT
    {97, "Address family not supported by protocol"},  // EAFNOSUPPORT
    {98, "Address in use"},  // EADDRINUSE
    {99, "Address not available"},  // EADDRNOTAVAIL
    {100, "Network is down"},  // ENETDOWN
    {101, "Network unreachable"},  // ENETUNREACH
    {102, "Connection reset by network"},  // ENETRESET
    {103, "Connection aborted"},  // ECONNABORTED
    {104, "Connection reset by peer"},  // ECONNRESET
    {105, "No buffer space available"},  // ENOBUFS
    {106, "Socket is connected"},  // EISCONN
    {107, "Socket not connected"},  // ENOTCONN
    {108, "Cannot send after socket shutdown"},  // ESHUTDOWN
    {110, "Operation timed out"},  // ETIMEDOUT
    {111, "Connection refused"},  // ECONNREFUSED
    {112, "Host is down"},  // EHOSTDOWN
    {113, "Host is unreachable"},  // EHOSTUNREACH
    {114, "Operation already in progress"},  // EALREADY
    {115, "Operation in progress"},  // EINPROGRESS
    {116, "Stale file handle"},  // ESTALE
    {121, "Remote I/O error"},  // EREMOTEIO
    {122, "Quota exceeded"},  // EDQUOT
    {123, "No medium found"},  // ENOMEDIUM
    {124, "Wrong medium type"},  // EMEDIUMTYPE
    {125, "Operation canceled"},  // ECANCELED
    {126, "Required key not available"},  // ENOKEY
    {127, "Key has expired"},  // EKEYEXPIRED
    {128, "Key has been revoked"},  // EKEYREVOKED
    {129, "Key was rejected by service"},  // EKEYREJECTED
    {130, "Previous owner died"},  // EOWNERDEAD
    {131, "State not recoverable"},  // ENOTRECOVERABLE
};

namespace error_table_detail {

constexpr usize length(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr usize pool_size() {
  usize n = length(no_error_information) + 1;
  for (const auto &m : error_messages) n += length(m.text) + 1;
  return n;
}

}  // namespace error_table_detail

inline constexpr usize error_pool_size = error_table_detail::pool_size();

struct error_message_table_record {
  char pool[error_pool_size];
  u16 offset[error_table_limit];
};

constexpr error_message_table_record build_error_message_table() {
  error_message_table_record t{};
  usize at = 0;
  auto put = [&](const char *s) {
    usize start = at;
    for (usize i = 0; s[i]; ++i) t.pool[at++] = s[i];
    t.pool[at++] = 0;
    return (u16)start;
  };
  put(no_error_information);
  for (const auto &m : error_messages) t.offset[m.number] = put(m.text);
  return t;
}

inline constexpr error_message_table_record error_message_table = build_error_message_table();
static_assert(error_pool_size < 65536);

// The untranslated message for an error number; unknown numbers (negative ones included) get
// "No error information".
constexpr const char *error_message_text(int number) {
  if ((unsigned)number >= (unsigned)error_table_limit) return error_message_table.pool;
  return error_message_table.pool + error_message_table.offset[number];
}

}  // namespace kest
