// The process-wide runtime records, all in zero-initialised data.
#include "runtime/thread_descriptor.h"

namespace kest {

constinit libc_globals_record libc_globals = {};
constinit i32 eintr_reporting = 0;
constinit uptr hwcap_bits = 0;
constinit uptr sysinfo_value = 0;

}  // namespace kest
