// dlopen: loading a module and its dependencies while the program runs, relocating them, giving
// them TLS blocks in every thread and running their constructors. A failure anywhere in the load
// leaves the module list, the global scope, the TLS counters and the deferred relocations as they
// were before the call.
#include "loader/loader.h"
#include "loader/startup.h"
#include "malloc/internal_alloc.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

constexpr int rtld_lazy = 1, rtld_noload = 4, rtld_global = 0x100;

// What a failed load restores.
struct saved_state {
  tls_module *tls_tail;
  usize tls_count;
  usize tls_end_offset;
  usize tls_max_align;
  loaded_module *deferred_head;
  loaded_module *scope_tail;
  loaded_module *module_tail;
};

struct open_request {
  const char *file;
  int mode;
  loaded_module *result;
  loaded_module **queue;
  bool holds_constructor_lock;
  saved_state saved;
  unwind_point point;
};

// No thread may be created while a load is under way: the TLS storage of a new module is sized
// for the threads that exist when it is loaded, and new threads take the TLS layout it changes.
void hold_thread_creation() { pthread_rwlock_wrlock(&thread_creation_lock); }
void release_thread_creation() { pthread_rwlock_unlock(&thread_creation_lock); }

void free_module(loaded_module *m) {
  for (tlsdesc_argument *a = m->tlsdesc_args_list; a;) {
    tlsdesc_argument *next = a->next;
    internal_free(a);
    a = next;
  }
  if (m->search_path_expanded && m->search_path_expanded != m->search_path_raw)
    internal_free((void *)m->search_path_expanded);
  if (m->dependency_list && m->dependency_list != empty_dependency_list) internal_free(m->dependency_list);
  if (m->deferred_relocs) internal_free(m->deferred_relocs);
  unmap_module(m);
  internal_free(m);
}

// Everything the failed load added goes, and the counters it moved go back.
void undo_load(open_request *r) {
  const saved_state &s = r->saved;
  if (r->holds_constructor_lock) {
    internal_lock_release(&loader_state.constructor_lock);
    r->holds_constructor_lock = false;
  }
  truncate_scope(s.scope_tail);
  for (loaded_module *p = s.module_tail->next_loaded; p;) {
    loaded_module *next = p->next_loaded;
    if (p == &self_module) {
      // Only listed by this load; the record itself is static.
      p->next_loaded = p->prev_loaded = nullptr;
    } else {
      free_module(p);
    }
    p = next;
  }
  s.module_tail->next_loaded = nullptr;
  loader_state.module_tail = s.module_tail;
  if (r->queue && r->queue != loader_state.builtin_ctor_queue) internal_free(r->queue);
  r->queue = nullptr;

  if (s.tls_tail)
    s.tls_tail->next_module = nullptr;
  else
    libc_globals.tls_module_list = nullptr;
  tls_state.tail = s.tls_tail;
  tls_state.module_count = s.tls_count;
  tls_state.tls_end_offset = s.tls_end_offset;
  tls_state.tls_max_align = s.tls_max_align;
  loader_state.deferred_head = s.deferred_head;
  for (loaded_module *p = loader_state.module_head; p; p = p->next_loaded) p->visit_mark = 0;
}

// Steps that can fail report through loader_error, which returns to the unwind point saved here.
__attribute__((noinline)) void load_and_link(open_request *r) {
  saved_state &s = r->saved;
  s.tls_tail = tls_state.tail;
  s.tls_count = tls_state.module_count;
  s.tls_end_offset = tls_state.tls_end_offset;
  s.tls_max_align = tls_state.tls_max_align;
  s.deferred_head = loader_state.deferred_head;
  s.scope_tail = loader_state.scope_tail;
  s.module_tail = loader_state.module_tail;
  loader_state.no_load = (r->mode & rtld_noload) != 0;
  if (save_unwind_point(&r->point)) {
    loader_state.unwind_point = nullptr;
    loader_state.no_load = 0;
    undo_load(r);
    r->result = nullptr;
    return;
  }
  loader_state.unwind_point = &r->point;

  loaded_module *m = load_module(r->file, loader_state.module_head);
  if (!m) {
    if (loader_state.no_load) loader_error("Library %s is not already loaded", r->file);
    if (const char *why = refusal_reason()) loader_error("Error loading shared library %s: %m: %s", r->file, why);
    loader_error("Error loading shared library %s: %m", r->file);
  }
  loader_state.no_load = 0;

  if (!m->dependency_list)
    for (loaded_module *p = m; p; p = p->next_loaded) load_direct_dependencies(p);
  build_dependency_closure(m);

  r->holds_constructor_lock = true;
  internal_lock_acquire(&loader_state.constructor_lock);
  if (!m->is_constructed) r->queue = order_constructors(m);
  internal_lock_release(&loader_state.constructor_lock);
  r->holds_constructor_lock = false;

  bool relocated = m->is_relocated;
  if (!relocated && (r->mode & rtld_lazy)) {
    prepare_deferred_relocs(m);
    for (loaded_module **d = m->dependency_list; *d; ++d)
      if (!(*d)->is_relocated) prepare_deferred_relocs(*d);
  }
  if (!relocated || (r->mode & rtld_global)) {
    add_to_scope(m);
    for (loaded_module **d = m->dependency_list; *d; ++d) add_to_scope(*d);
  }
  if (!relocated) relocate_modules(m);

  // Nothing below can fail.
  loader_state.unwind_point = nullptr;
  // A local load was in the scope only while it was relocated.
  if (!(r->mode & rtld_global)) truncate_scope(s.scope_tail);
  retry_deferred_relocs();
  recompute_tls_size();
  if (tls_state.module_count != s.tls_count) install_new_tls_blocks();
  r->result = m;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" KEST_EXPORT void *dlopen(const char *file, int mode) {
  if (!file) return loader_state.module_head;
  u8 cancel_state = exchange_cancel_state(cancel_disabled);

  internal_lock_acquire(&loader_state.module_lock);
  hold_thread_creation();
  announce_modules(1);
  open_request r;
  r.file = file;
  r.mode = mode;
  r.result = nullptr;
  r.queue = nullptr;
  r.holds_constructor_lock = false;
  if (loader_state.shutting_down)
    set_dlerror("Cannot dlopen while program is exiting.");
  else
    load_and_link(&r);
  announce_modules(0);
  if (r.result) ++loader_state.load_generation;
  release_thread_creation();
  internal_lock_release(&loader_state.module_lock);

  if (r.queue) {
    const program_arguments &a = entered_arguments;
    run_constructors(r.queue, a.argc, a.argv, a.envp);
    if (r.queue != loader_state.builtin_ctor_queue) internal_free(r.queue);
  }
  exchange_cancel_state(cancel_state);
  return r.result;
}
