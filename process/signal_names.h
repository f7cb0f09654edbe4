// Descriptions of the signals, built at compile time as one pool of strings with 16-bit offsets
// (no relocations). Pure: also compiled into the host tests.
#pragma once

#include "support/types.h"

namespace kest {

inline constexpr const char *signal_descriptions[32] = {
    "Unknown signal",
    "Hangup",
    "Interrupt",
    "Quit",
    "Illegal instruction",
    "Trace/breakpoint trap",
    "Aborted",
    "Bus error",
    "Arithmetic exception",
    "Killed",
    "User defined signal 1",
    "Segmentation fault",
    "User defined signal 2",
    "Broken pipe",
    "Alarm clock",
    "Terminated",
    "Stack fault",
    "Child process status",
    "Continued",
    "Stopped (signal)",
    "Stopped",
    "Stopped (tty input)",
    "Stopped (tty output)",
    "Urgent I/O condition",
    "CPU time limit exceeded",
    "File size limit exceeded",
    "Virtual timer expired",
    "Profiling timer expired",
    "Window changed",
    "I/O possible",
    "Power failure",
    "Bad system call",
};

namespace signal_names_detail {
constexpr usize length(const char *s) {
  usize n = 0;
  while (s[n]) ++n;
  return n;
}
constexpr usize pool_size() {
  usize n = 0;
  for (const char *d : signal_descriptions) n += length(d) + 1;
  return n + 33 * 5;  // "RT32".."RT64" and their terminators
}
}  // namespace signal_names_detail

struct signal_name_table_record {
  char pool[signal_names_detail::pool_size()];
  u16 offset[65];
};

constexpr signal_name_table_record build_signal_name_table() {
  signal_name_table_record t{};
  usize at = 0;
  for (int n = 0; n < 32; ++n) {
    t.offset[n] = (u16)at;
    for (const char *p = signal_descriptions[n]; *p; ++p) t.pool[at++] = *p;
    t.pool[at++] = 0;
  }
  for (int n = 32; n <= 64; ++n) {
    t.offset[n] = (u16)at;
    t.pool[at++] = 'R';
    t.pool[at++] = 'T';
    t.pool[at++] = (char)('0' + n / 10);
    t.pool[at++] = (char)('0' + n % 10);
    t.pool[at++] = 0;
  }
  return t;
}

inline constexpr signal_name_table_record signal_name_table = build_signal_name_table();

// The description of signal n; numbers outside 1-64 give "Unknown signal".
constexpr const char *signal_description(int n) {
  if (n < 1 || n > 64) return signal_name_table.pool;
  return signal_name_table.pool + signal_name_table.offset[n];
}

}  // namespace kest
