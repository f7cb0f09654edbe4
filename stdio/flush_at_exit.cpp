#include "stdio/flush_at_exit.h"

namespace kest {

// No stream exists yet, so there is nothing to flush.
void flush_streams_at_exit() {}

}  // namespace kest
