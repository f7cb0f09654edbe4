// What start-up and exit ask of the module layer. A dynamic program has been prepared by the
// program interpreter before its entry point runs; a static program does the same work itself,
// in the libc.a-only versions of these functions.
#pragma once

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// Static programs: lay out the main thread's TLS from the program's PT_TLS and set the thread
// pointer. Nothing may touch errno or a lock before this has run. Dynamic programs: nothing to do.
void prepare_main_thread(int argc, char **argv, char **envp, uptr *auxv);

// Runs the constructors queued for the program and its libraries, in order.
void run_startup_constructors();

// Runs the finalisers of every constructed module in the reverse order of construction.
void run_module_finalizers();

// Thread exit: hands the exiting thread's dlerror buffer to the queue of buffers to free.
void dlerror_thread_cleanup();

// fork: with a negative phase (before the fork) takes the module lock and then the constructor
// lock, so the child never inherits a half-made module list; otherwise (after it, in the parent and
// the child alike) releases them.
void loader_fork_hook(int phase);

}  // namespace kest

#pragma GCC visibility pop
