// The run-time loading interface of a statically linked program: there is no loader and no
// dynamic symbol table, so nothing can be opened or looked up, but the program itself (and the
// kernel's vDSO) can still be walked with dl_iterate_phdr, as unwinders do.
#include <link.h>

#include "loader/elf.h"
#include "loader/loader.h"
#include "loader/tls.h"
#include "support/export.h"

namespace kest {

namespace {

constexpr int rtld_di_linkmap = 2, enosys = 38;
void *const rtld_next = (void *)~(uptr)0;

// The program's handle: all a static program can be given.
loaded_module *program_handle() { return &program_module; }

uptr aux_value(usize type) {
  if (const uptr *a = libc_globals.aux_vector)
    for (; a[0] != elf::at_null; a += 2)
      if (a[0] == type) return a[1];
  return 0;
}

// Fills the record of an image from its program headers; the bias is found from PT_PHDR (the
// program) or from the first PT_LOAD (an image mapped whole, like the vDSO).
void describe(dl_phdr_info *info, const ElfW(Phdr) *phdr, usize count, uptr image) {
  uptr bias = 0;
  bool found = false;
  info->dlpi_tls_modid = 0;
  info->dlpi_tls_data = nullptr;
  for (usize i = 0; i < count; ++i) {
    if (phdr[i].p_type == PT_PHDR && !image) bias = (uptr)phdr - phdr[i].p_vaddr;
    if (phdr[i].p_type == PT_LOAD && image && !found) {
      bias = image - phdr[i].p_vaddr + phdr[i].p_offset;
      found = true;
    }
    if (phdr[i].p_type == PT_TLS && phdr[i].p_memsz && !image) {
      uptr pair[2] = {1, 0};
      info->dlpi_tls_modid = 1;
      info->dlpi_tls_data = __tls_get_addr(pair);
    }
  }
  info->dlpi_addr = bias;
  info->dlpi_name = "";
  info->dlpi_phdr = phdr;
  info->dlpi_phnum = (ElfW(Half))count;
  info->dlpi_adds = 0;
  info->dlpi_subs = 0;
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT void *dlopen(const char *file, int) {
  if (!file) return program_handle();
  current_thread()->errno_value = enosys;
  set_dlerror("Error loading shared library %s: %m", file);
  return nullptr;
}

KEST_EXPORT void *dlsym(void *__restrict handle, const char *__restrict name) noexcept {
  if (handle && handle != program_handle() && handle != rtld_next)
    set_dlerror("Invalid library handle %p", handle);
  else
    set_dlerror("Symbol not found: %s", name);
  return nullptr;
}

KEST_EXPORT int dlclose(void *handle) noexcept {
  if (handle == program_handle()) return 0;
  set_dlerror("Invalid library handle %p", handle);
  return 1;
}

KEST_EXPORT int dladdr(const void *, Dl_info *) noexcept { return 0; }

KEST_EXPORT int dlinfo(void *__restrict handle, int request, void *__restrict argument) noexcept {
  if (dlclose(handle)) return -1;
  if (request != rtld_di_linkmap) {
    set_dlerror("Unsupported request %d", request);
    return -1;
  }
  *(link_map **)argument = (link_map *)handle;
  return 0;
}

KEST_EXPORT int dl_iterate_phdr(int (*callback)(dl_phdr_info *, size_t, void *), void *data) {
  dl_phdr_info info;
  describe(&info, (const ElfW(Phdr) *)aux_value(elf::at_phdr), aux_value(elf::at_phnum), 0);
  if (int r = callback(&info, sizeof info, data)) return r;
  if (uptr vdso = aux_value(elf::at_sysinfo_ehdr)) {
    auto *eh = (const ElfW(Ehdr) *)vdso;
    describe(&info, (const ElfW(Phdr) *)(vdso + eh->e_phoff), eh->e_phnum, vdso);
    if (int r = callback(&info, sizeof info, data)) return r;
  }
  return 0;
}

}
