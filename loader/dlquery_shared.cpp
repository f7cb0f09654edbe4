// What a program can ask of the loaded modules: dlsym, dladdr, dlinfo, dlclose (which only checks
// its handle: nothing is ever unloaded) and dl_iterate_phdr. A handle is the module's record; the
// program's is the head of the module list.
#include <link.h>

#include "loader/loader.h"
#include "loader/tls.h"
#include "support/export.h"

namespace kest {

namespace {

static_assert(sizeof(dl_phdr_info) == 64);
static_assert(sizeof(Dl_info) == 32);
// dlinfo hands out the module record itself as a link_map, so the leading fields must sit at the
// same offsets; a field inserted ahead of prev_loaded would break this check.
static_assert(__builtin_offsetof(loaded_module, prev_loaded) == __builtin_offsetof(link_map, l_prev));

constexpr int rtld_di_linkmap = 2;
void *const rtld_next = (void *)~(uptr)0;

// Steps by the entry size the module states, not by the size of the struct.
const elf::program_header &header_at(const loaded_module *m, int i) {
  return *(const elf::program_header *)((const u8 *)m->program_headers + i * m->header_entry_size);
}

// Compares addresses without reading through handle, so an arbitrary pointer can be tested. The
// callers hold module_lock, which keeps the list still during the walk.
bool on_module_list(const void *handle) {
  for (loaded_module *m = loader_state.module_head; m; m = m->next_loaded)
    if (m == handle) return true;
  return false;
}

// 0 for a module on the list; otherwise the handle is reported and the result is 1.
int check_handle(void *handle) {
  if (on_module_list(handle)) return 0;
  set_dlerror("Invalid library handle %p", handle);
  return 1;
}

// A TLS symbol's value is an offset in its module's block, so the result is the calling thread's
// copy. Other values are link-time addresses: 0x1234 in a module with bias 0x7f0000000000 gives
// 0x7f0000001234.
void *address_of(const symbol_match &found) {
  if (elf::symbol_type(*found.sym) == elf::stt_tls) {
    uptr pair[2] = {found.module->tls_index, found.sym->st_value};
    return __tls_get_addr(pair);
  }
  return (void *)(found.module->load_bias + found.sym->st_value);
}

void *lookup(void *handle, const char *name, uptr caller) {
  symbol_match found{nullptr, nullptr};
  loaded_module *program = loader_state.module_head;
  if (!handle || handle == program) {
    found = find_symbol(program, name, false);
  } else if (handle == rtld_next) {
    loaded_module *from = module_containing(caller);
    // A caller outside the listed modules, such as generated code, counts as the program.
    if (!from) from = program;
    found = find_symbol(from->next_loaded, name, false);
  } else if (check_handle(handle)) {
    // check_handle has already recorded the message, so the alias lookup and the "not found"
    // report below are skipped.
    return nullptr;
  } else {
    auto *m = (loaded_module *)handle;
    found = find_symbol_in_list(m, m->dependency_list, name);
  }
  // The traditional large-file names are this library's plain functions.
  if (!found.sym) found = large_file_alias(name);
  if (!found.sym) {
    set_dlerror("Symbol not found: %s", name);
    return nullptr;
  }
  return address_of(found);
}

}  // namespace

// Subtracting start after the lower-bound test avoids forming an end address that could wrap.
// p_memsz is used so that zero-filled data past the file contents counts too.
loaded_module *module_containing(uptr address) {
  for (loaded_module *m = loader_state.module_head; m; m = m->next_loaded) {
    for (int i = 0; m->program_headers && i < m->header_count; ++i) {
      const elf::program_header &ph = header_at(m, i);
      uptr start = m->load_bias + ph.p_vaddr;
      if (ph.p_type == elf::pt_load && address >= start && address - start < ph.p_memsz) return m;
    }
    uptr base = (uptr)m->map_base;
    // An address inside this mapping but in none of its loadable segments lies in a gap, so later
    // modules are not tried.
    if (address >= base && address - base < m->map_length) return nullptr;
  }
  return nullptr;
}

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT void *dlsym(void *__restrict handle, const char *__restrict name) noexcept {
  // The return address must be taken in the exported function itself; taken inside lookup it would
  // point into dlsym, and rtld_next would search from the wrong module.
  uptr caller = (uptr)__builtin_extract_return_addr(__builtin_return_address(0));
  internal_lock_acquire(&loader_state.module_lock);
  void *result = lookup(handle, name, caller);
  internal_lock_release(&loader_state.module_lock);
  return result;
}

KEST_EXPORT int dlclose(void *handle) noexcept {
  internal_lock_acquire(&loader_state.module_lock);
  int r = check_handle(handle);
  internal_lock_release(&loader_state.module_lock);
  return r;
}

// Succeeds as soon as a module is found: without a nearby symbol the name and address are null. If
// no module matches, info is left untouched and no dlerror message is recorded.
KEST_EXPORT int dladdr(const void *address, Dl_info *info) noexcept {
  internal_lock_acquire(&loader_state.module_lock);
  loaded_module *m = module_containing((uptr)address);
  if (m) {
    const elf::symbol *s = nearest_symbol(m, (uptr)address);
    info->dli_fname = m->path_name;
    info->dli_fbase = m->map_base;
    info->dli_sname = s ? m->string_table + s->st_name : nullptr;
    info->dli_saddr = s ? (void *)(m->load_bias + s->st_value) : nullptr;
  }
  internal_lock_release(&loader_state.module_lock);
  return m != nullptr;
}

KEST_EXPORT int dlinfo(void *__restrict handle, int request, void *__restrict argument) noexcept {
  internal_lock_acquire(&loader_state.module_lock);
  int r = check_handle(handle) ? -1 : 0;
  internal_lock_release(&loader_state.module_lock);
  if (r) return r;
  if (request != rtld_di_linkmap) {
    set_dlerror("Unsupported request %d", request);
    return -1;
  }
  *(link_map **)argument = (link_map *)handle;
  return 0;
}

// The callback runs without any lock held; only the step to the next module takes the lock.
KEST_EXPORT int dl_iterate_phdr(int (*callback)(dl_phdr_info *, size_t, void *), void *data) {
  // The callback may call dlopen or dlsym, which take this lock. The record stays valid without
  // it: modules of a failed load are freed before dlopen releases the lock, so this walk does not
  // meet them.
  internal_lock_acquire(&loader_state.module_lock);
  loaded_module *m = loader_state.module_head;
  usize generation = loader_state.load_generation;
  internal_lock_release(&loader_state.module_lock);
  while (m) {
    dl_phdr_info info;
    info.dlpi_addr = m->load_bias;
    info.dlpi_name = m->path_name;
    info.dlpi_phdr = (const ElfW(Phdr) *)m->program_headers;
    info.dlpi_phnum = (ElfW(Half))m->header_count;
    info.dlpi_adds = generation;
    info.dlpi_subs = 0;
    info.dlpi_tls_modid = m->tls_index;
    info.dlpi_tls_data = nullptr;
    // Index 0 means the module has no TLS. Otherwise offset 0 asks for the start of the calling
    // thread's block.
    if (m->tls_index) {
      uptr pair[2] = {m->tls_index, 0};
      info.dlpi_tls_data = __tls_get_addr(pair);
    }
    int r = callback(&info, sizeof info, data);
    if (r) return r;
    internal_lock_acquire(&loader_state.module_lock);
    // Read under the lock, so modules added by the callback are visited as well.
    m = m->next_loaded;
    generation = loader_state.load_generation;
    internal_lock_release(&loader_state.module_lock);
  }
  return 0;
}

}
