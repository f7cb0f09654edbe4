// The loader's message formatter: just the conversions its own messages use, so the loader needs no
// stream or printf engine. Output goes to a descriptor or into a buffer (the dlerror text).
#pragma once

#include "support/types.h"

namespace kest {

// Formats `format` with %s, %.*s, %d, %zu, %p, %m (the message for `error_number`) and %%.
// Writes at most capacity - 1 bytes and a terminator (nothing when capacity is 0) and returns the
// length of the whole formatted text.
usize format_message(char *out, usize capacity, const char *format, int error_number, __builtin_va_list args);

// The same with the arguments in place; %m describes `error_number` 0.
usize format_into(char *out, usize capacity, const char *format, ...);

// Formats into a stack buffer (long texts are cut at 1023 bytes) and writes it to `fd` with one
// write; %m describes the calling thread's errno.
void print_message(int fd, const char *format, ...);
void print_message_list(int fd, const char *format, __builtin_va_list args);

}  // namespace kest
