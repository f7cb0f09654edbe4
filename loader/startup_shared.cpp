// Start-up hooks of libc.so. The program interpreter prepares the main thread and queues the
// constructors before the program's entry point runs.
#include "loader/startup.h"

namespace kest {

void prepare_main_thread(int, char **, char **, uptr *) {}

void run_startup_constructors() {}

void run_module_finalizers() {}

}  // namespace kest
