// The loader's process-wide records. All of them are zero-initialised data, so they exist before
// the loader has relocated itself.
#include "loader/loader.h"

namespace kest {

constinit loader_state_record loader_state = {};
constinit loaded_module self_module = {};
constinit loaded_module program_module = {};
constinit loaded_module vdso_module = {};
constinit loaded_module *empty_dependency_list[1] = {nullptr};
constinit const void *self_rel_table = nullptr;
constinit uptr *saved_self_addends = nullptr;
constinit u32 module_stack_size = 0;
constinit program_arguments entered_arguments = {};

void read_dynamic_values(const elf::dynamic_entry *d, dynamic_values *out) {
  u64 present = 0;
  out->relative_count = 0;
  for (; d->d_tag != elf::dt_null; ++d) {
    if ((u64)d->d_tag < elf::dt_table_size) {
      out->value[d->d_tag] = d->d_val;
      present |= 1ull << d->d_tag;
    } else if (d->d_tag == elf::dt_relacount) {
      out->relative_count = d->d_val;
    }
  }
  out->present = present;
}

}  // namespace kest
