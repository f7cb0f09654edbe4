// The directory stream record behind DIR, shared by the directory functions.
#pragma once

#include <dirent.h>

#include "runtime/internal_lock.h"
#include "support/types.h"

// One zeroed allocation. Entries are handed out in place: each struct dirent returned is the
// kernel's 64-bit directory record inside `buffer`, valid until the next read of the stream.
struct __dirstream {
  kest::i64 position;  // d_off of the entry last returned, or the offset seekdir set
  int fd;
  int buffer_position;  // next record in buffer
  int buffer_end;       // bytes of records in buffer
  kest::internal_lock lock;  // taken by readdir_r, rewinddir and seekdir only
  alignas(8) char buffer[2048];
};

namespace kest {

using directory_stream = ::__dirstream;
static_assert(sizeof(directory_stream) == 2072);
static_assert(__builtin_offsetof(directory_stream, buffer) == 24);
static_assert(__builtin_offsetof(struct dirent, d_name) == 19 && sizeof(struct dirent) == 280);

// Makes a stream on a directory descriptor, or returns null (errno from the allocator).
DIR *new_directory_stream(int fd);

}  // namespace kest
