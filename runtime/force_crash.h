#pragma once

namespace kest {

// Ends the process at once: nothing is printed, no handler or exit code runs. Used for states that
// must not be survivable: stack smashing, allocator corruption, a failed secure start-up.
[[noreturn]] void force_crash();

}  // namespace kest
