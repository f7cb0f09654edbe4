// The whole dependency set of a module opened at run time (what dlsym on its handle searches and
// what its constructor order covers), and cutting the global scope back after a load that must not
// stay visible.
#include "loader/loader.h"
#include "loader/memory.h"
#include "malloc/allocator.h"
#include "malloc/internal_alloc.h"

namespace kest {

namespace {

usize unmarked_dependencies(const loaded_module *d) {
  usize n = 0;
  for (usize k = 0; k < d->direct_dependency_count; ++k) n += !d->dependency_list[k]->visit_mark;
  return n;
}

// A list that was not made by this allocator at run time (or whose maker may not have been this
// allocator's realloc-able memory) is copied instead of resized.
loaded_module **grow_list(loaded_module *m, usize capacity) {
  loaded_module **list = m->dependency_list;
  bool copy = list == loader_state.builtin_dependency_list || list == empty_dependency_list ||
              (malloc_interposed && !m->loaded_at_run_time);
  if (!copy) return (loaded_module **)reallocate(list, capacity * sizeof *list);
  auto *fresh = (loaded_module **)internal_malloc(capacity * sizeof *list);
  if (!fresh) return nullptr;
  usize n = 0;
  while (list[n]) ++n;
  ldmem::copy(fresh, list, (n + 1) * sizeof *list);
  return fresh;
}

}  // namespace

void build_dependency_closure(loaded_module *m) {
  if (m->closure_built) return;
  usize n = 0;
  for (loaded_module **d = m->dependency_list; *d; ++d, ++n) (*d)->visit_mark = 1;
  // A dependency that leads back to the module does not make it its own dependency.
  m->visit_mark = 1;
  for (usize i = 0; i < n; ++i) {
    loaded_module *d = m->dependency_list[i];
    usize extra = unmarked_dependencies(d);
    if (!extra) continue;
    loaded_module **list = grow_list(m, n + extra + 1);
    if (!list) {
      // At run time this unwinds the dlopen; before it, the closure is only incomplete.
      loader_error("Error recording dependencies for %s", m->path_name);
      continue;
    }
    m->dependency_list = list;
    for (usize k = 0; k < d->direct_dependency_count; ++k) {
      loaded_module *x = d->dependency_list[k];
      if (x->visit_mark) continue;
      x->visit_mark = 1;
      list[n++] = x;
    }
    list[n] = nullptr;
  }
  m->closure_built = 1;
  for (loaded_module *p = loader_state.module_head; p; p = p->next_loaded) p->visit_mark = 0;
}

void truncate_scope(loaded_module *tail) {
  for (loaded_module *p = tail; p;) {
    loaded_module *next = p->next_in_scope;
    p->next_in_scope = nullptr;
    p = next;
  }
  loader_state.scope_tail = tail;
}

}  // namespace kest
