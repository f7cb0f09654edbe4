#pragma once

#include "runtime/internal_lock.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// Taken by abort and never released; sigaction on SIGABRT and process creation take it too, so none
// of them runs concurrently with, or after, the last stage of abort.
extern internal_lock abort_lock;

}  // namespace kest

#pragma GCC visibility pop
