// Start-up hooks of libc.so. The program interpreter has prepared the main thread and queued the
// constructors before the program's entry point runs.
#include "loader/loader.h"
#include "loader/startup.h"
#include "malloc/internal_alloc.h"

namespace kest {

namespace {

using init_function = void (*)(int, char **, char **);

// The program's pre-initialisation functions run before any module's constructors.
void run_program_preinit(const program_arguments &a) {
  loaded_module *program = loader_state.module_head;
  if (!program || !program->preinit_array) return;
  auto *f = (init_function *)program->preinit_array;
  for (usize i = 0; i < program->preinit_count; ++i) f[i](a.argc, a.argv, a.envp);
}

}  // namespace

void prepare_main_thread(int, char **, char **, uptr *) {}

void run_startup_constructors() {
  const program_arguments a = entered_arguments;
  run_program_preinit(a);
  loaded_module **queue = loader_state.main_ctor_queue;
  if (!queue) return;
  run_constructors(queue, a.argc, a.argv, a.envp);
  // With a program's own malloc the queue was made while that malloc's module was not yet relocated;
  // it is kept rather than handed back.
  if (!malloc_interposed && queue != loader_state.builtin_ctor_queue) internal_free(queue);
  loader_state.main_ctor_queue = nullptr;
}

void run_module_finalizers() { finalize_modules(); }

}  // namespace kest
