// Applying relocations: every AArch64 dynamic relocation type the loader supports, RELR tables,
// RELRO protection, and the global scope the symbolic ones are resolved against.
#include "loader/loader.h"
#include "loader/memory.h"
#include "malloc/internal_alloc.h"
#include "runtime/syscall.h"

// The TLS descriptor resolvers (assembly): they take the descriptor in x0 and return the variable's
// offset from the thread pointer, preserving every other register.
extern "C" {
void tlsdesc_static_resolver() __attribute__((visibility("hidden")));
void tlsdesc_dynamic_resolver() __attribute__((visibility("hidden")));
}

namespace kest {

namespace {

long protect_relro(loaded_module *m) {
  if (m->relro_limit <= m->relro_begin) return 0;
  return raw_syscall(SYS_mprotect, m->load_bias + m->relro_begin, m->relro_limit - m->relro_begin, 1 /* read */);
}

bool addend_is_implicit_zero(u32 type) {
  return type == elf::r_copy || type == elf::r_glob_dat || type == elf::r_jump_slot;
}

// Whether `width` bytes at the link-time offset lie inside a segment relocations may write.
__attribute__((noinline)) bool writable_range(const loaded_module *m, u64 offset, u64 width) {
  for (usize i = 0; i < m->segment_count; ++i)
    if ((m->writable_mask >> i & 1) && offset >= m->segment_begin[i] && offset <= m->segment_end[i] &&
        width <= m->segment_end[i] - offset)
      return true;
  return false;
}

void report_bad_target(const loaded_module *m, u64 offset) {
  loader_error("Error relocating %s: relocation target %p outside the writable segments", m->path_name,
               (void *)offset);
}

// The checks of an entry that the quick test did not pass: false (after reporting) when it must
// be skipped. A copy relocation's target is checked with the size of its symbol, later.
__attribute__((noinline)) bool entry_allowed(const loaded_module *m, u64 offset, usize index, u32 type) {
  if (index >= m->symbol_limit) {
    loader_error("Error relocating %s: symbol index %zu out of range", m->path_name, index);
    return false;
  }
  if (type == elf::r_copy || writable_range(m, offset, type == elf::r_tlsdesc ? 16 : 8)) return true;
  report_bad_target(m, offset);
  return false;
}

void report_missing_tls(const loaded_module *m, const char *name) {
  loader_error("Error relocating %s: %s: TLS relocation against a module without thread-local storage",
               m->path_name, name ? name : "(local)");
}

// Ends a start that cannot go on: the process state is no longer what the program may rely on.
[[noreturn]] void end_start() {
  for (;;) raw_syscall(SYS_exit_group, 127);
}

}  // namespace

void add_to_scope(loaded_module *m) {
  if (m->next_in_scope || m == loader_state.scope_tail) return;
  if (loader_state.scope_tail) loader_state.scope_tail->next_in_scope = m;
  loader_state.scope_tail = m;
}

namespace {

// Applies the entries of one table; `checked` for a module whose entries are checked against the
// bounds its tables established (everything but the library itself and the vDSO).
template <bool checked>
void apply_entries(loaded_module *m, const u64 *table, usize size, usize stride) {
  // The library itself is never a checked module.
  const bool self = !checked && m == &self_module;
  // The library's own DT_REL addends: saved during stage 2 (when the library is the only module),
  // read back on the second pass in stage 4.
  const bool self_rel = self && stride == 2 && table == self_rel_table && saved_self_addends;
  const bool saving = loader_state.module_head == &self_module;
  usize saved_index = 0;
  loaded_module *head = loader_state.module_head;

  // A checked module's entries may only name symbols its tables hold and write into its writable
  // segments. The bounds are read once (the stores below could otherwise make the compiler read
  // them again for every entry).
  const usize symbol_limit = m->symbol_limit, string_size = m->string_size;
  const u64 writable_begin = m->writable_begin, writable_limit = m->writable_limit;

  for (usize i = 0; i + stride <= size / 8; i += stride) {
    u64 offset = table[i], info = table[i + 1];
    u32 type = (u32)(info & 0x7fffffff), index = (u32)(info >> 32);
    if (type == elf::r_none || (self && type == elf::r_relative)) continue;
    u64 *target = (u64 *)(m->load_bias + offset);
    // The quick test covers an 8-byte target in the one writable segment and a symbol the
    // tables hold; anything else takes the exact checks.
    if (checked && __builtin_expect(index >= symbol_limit || offset - writable_begin >= writable_limit, 0) &&
        !entry_allowed(m, offset, index, type))
      continue;


    u64 addend;
    if (stride == 3)
      addend = table[i + 2];
    else if (addend_is_implicit_zero(type))
      addend = 0;
    else if (self_rel && !saving)
      addend = saved_self_addends[saved_index];
    else
      addend = type == elf::r_tlsdesc ? target[1] : target[0];
    if (self_rel) {
      if (saving) saved_self_addends[saved_index] = addend;
      ++saved_index;
    }

    loaded_module *def = m;
    const elf::symbol *sym = nullptr, *def_sym = nullptr;
    const char *name = nullptr;
    if (index) {
      sym = def_sym = &m->symbol_table[index];
      if (checked && sym->st_name >= string_size) {
        loader_error("Error relocating %s: symbol name outside the string table", m->path_name);
        continue;
      }
      name = m->string_table + sym->st_name;
      if (elf::symbol_binding(*sym) != elf::stb_local) {
        // A copy relocation must find the library's object, not the program's own copy.
        loaded_module *from = type == elf::r_copy ? head->next_in_scope : head;
        symbol_match found = find_symbol_from(from, name, type == elf::r_jump_slot, m, index);
        if (!found.sym) found = large_file_alias(name);
        if (found.sym) {
          def_sym = found.sym;
          def = found.module;
        } else if (sym->st_shndx == elf::shn_undef && elf::symbol_binding(*sym) == elf::stb_weak) {
          def_sym = nullptr;
          def = nullptr;
        } else {
          if (m->deferred_relocs && (type == elf::r_glob_dat || type == elf::r_jump_slot)) {
            u64 *slot = m->deferred_relocs + 3 * m->deferred_count++;
            slot[0] = offset;
            slot[1] = info;
            slot[2] = addend;
            continue;
          }
          loader_error("Error relocating %s: %s: symbol not found", m->path_name, name);
          continue;
        }
      }
    }

    u64 value = def_sym ? def_sym->st_value : 0;
    uptr s = def_sym ? def->load_bias + value : 0;
    usize def_tls_index = def ? def->tls_index : 0;
    usize def_tp_offset = def ? def->tls.tp_offset : 0;

    switch (type) {
      case elf::r_abs64:
      case elf::r_glob_dat:
      case elf::r_jump_slot:
        *target = s + addend;
        break;
      case elf::r_copy:
        if (!def_sym) break;
        if (checked && !writable_range(m, offset, sym->st_size)) {
          report_bad_target(m, offset);
          continue;
        }
        if (def->segment_count && !inside_segments(def, value, sym->st_size)) {
          loader_error("Error relocating %s: %s: copy relocation outside the segments of %s", m->path_name, name,
                       def->path_name);
          continue;
        }
        ldmem::copy(target, (const void *)s, sym->st_size);
        break;
      case elf::r_relative:
        *target = m->load_bias + addend;
        break;
      // Thread-local references need a defining module with a TLS segment.
      case elf::r_tls_dtpmod64:
        if (def && !def_tls_index) {
          report_missing_tls(m, name);
          continue;
        }
        *target = def_tls_index;
        break;
      case elf::r_tls_dtprel64:
        if (def && !def_tls_index) {
          report_missing_tls(m, name);
          continue;
        }
        *target = value + addend;
        break;
      case elf::r_tls_tprel64:
        if (def && !def_tls_index) {
          report_missing_tls(m, name);
          continue;
        }
        if (def_tls_index > tls_state.static_tls_count) {
          loader_error("Error relocating %s: %s: initial-exec TLS resolves to dynamic definition in %s",
                       m->path_name, name, def->path_name);
          continue;
        }
        *target = value + addend + def_tp_offset;
        break;
      case elf::r_tlsdesc:
        if (def && !def_tls_index) {
          report_missing_tls(m, name);
          continue;
        }
        if (def_tls_index <= tls_state.static_tls_count) {
          target[0] = (u64)&tlsdesc_static_resolver;
          target[1] = value + addend + def_tp_offset;
        } else {
          auto *arg = (tlsdesc_argument *)internal_malloc(sizeof(tlsdesc_argument));
          if (!arg) {
            loader_error("Error relocating %s: cannot allocate TLSDESC for %s", m->path_name,
                         name ? name : "(local)");
            continue;
          }
          arg->module_id = def_tls_index;
          arg->offset = value + addend;
          arg->next = m->tlsdesc_args_list;
          m->tlsdesc_args_list = arg;
          target[0] = (u64)&tlsdesc_dynamic_resolver;
          target[1] = (u64)arg;
        }
        break;
      default:
        loader_error("Error relocating %s: unsupported relocation type %d", m->path_name, (int)type);
        break;
    }
  }
}

}  // namespace

namespace {

// A RELA table of the library itself, in either of its passes. Its references bind to its own
// definitions unless a module ahead of it in the scope has the name; `ahead` holds those names.
// The relative entries were applied by stage 1; every other entry takes the general path.
//
// The first pass (stage 2, the library alone) counts the entries that took the general path. When
// there were none, the second pass leaves every entry as the first one bound it, except those
// whose names a module ahead of the library has: a search from the head of the scope would find
// the same definitions for all the others.
constinit usize self_general_entries = 0;
// Which of the library's symbols its symbolic entries name (first pass), so that the second pass
// knows at once whether a name a module ahead has is one of them.
constexpr usize referenced_bits = 4096;
constinit u64 self_referenced[referenced_bits / 64] = {};
constinit bool self_referenced_complete = true;

bool referenced_by_self(usize index) {
  if (!self_referenced_complete || index >= referenced_bits) return true;
  return self_referenced[index / 64] >> (index % 64) & 1;
}

void apply_self_table(loaded_module *m, const u64 *table, usize size, const names_ahead &ahead, bool second_pass) {
  const uptr bias = m->load_bias;
  const elf::symbol *symbols = m->symbol_table;
  const u64 *end = table + size / 24 * 3;
  if (second_pass && self_general_entries == 0) {
    bool any = false;
    for (usize k = 0; k < ahead.count; ++k) any = any || referenced_by_self(ahead.index[k]);
    if (!any) return;
    for (const u64 *e = table; e != end; e += 3)
      if (u32 type = (u32)(e[1] & 0x7fffffff); type != elf::r_relative && ahead.contains((usize)(e[1] >> 32)))
        apply_entries<false>(m, e, 24, 3);
    return;
  }
  if (!second_pass) {
    // Stage 2: the library is the only module, so nothing is ahead of it.
    for (const u64 *e = table; e != end; e += 3) {
      u64 info = e[1];
      u32 type = (u32)(info & 0x7fffffff);
      usize index = (usize)(info >> 32);
      if (type == elf::r_relative) continue;
      if (index < referenced_bits)
        self_referenced[index / 64] |= 1ull << (index % 64);
      else
        self_referenced_complete = false;
      if (index && (type == elf::r_glob_dat || type == elf::r_jump_slot || type == elf::r_abs64) &&
          is_own_definition(m, index)) {
        *(u64 *)(bias + e[0]) = bias + symbols[index].st_value + e[2];
        continue;
      }
      ++self_general_entries;
      apply_entries<false>(m, e, 24, 3);
    }
    return;
  }
  for (const u64 *e = table; e != end; e += 3) {
    u64 info = e[1];
    u32 type = (u32)(info & 0x7fffffff);
    usize index = (usize)(info >> 32);
    if (type == elf::r_relative) continue;
    if (index && (type == elf::r_glob_dat || type == elf::r_jump_slot || type == elf::r_abs64) &&
        !ahead.contains(index) && is_own_definition(m, index)) {
      *(u64 *)(bias + e[0]) = bias + symbols[index].st_value + e[2];
      continue;
    }
    apply_entries<false>(m, e, 24, 3);
  }
}

}  // namespace

void apply_relocations(loaded_module *m, const u64 *table, usize size, usize stride) {
  // The library's own tables and the vDSO's are trusted.
  if (m->checked)
    apply_entries<true>(m, table, size, stride);
  else
    apply_entries<false>(m, table, size, stride);
}

void apply_relr_table(loaded_module *m, const u64 *table, usize size) {
  if (m == &self_module) return;  // stage 1 applied them
  if (!m->checked) {
    apply_relr_words(m->load_bias, table, size);
    return;
  }
  // The same, with every word checked against the writable segments.
  uptr bias = m->load_bias;
  u64 next = 0;
  for (usize i = 0; i < size / 8; ++i) {
    u64 entry = table[i];
    if ((entry & 1) == 0) {
      if (entry - m->writable_begin >= m->writable_limit && !writable_range(m, entry, 8))
        return report_bad_target(m, entry);
      *(uptr *)(bias + entry) += bias;
      next = entry + 8;
    } else {
      for (unsigned n = 1; n < 64; ++n) {
        if (!((entry >> n) & 1)) continue;
        u64 at = next + 8 * (n - 1);
        if (at - m->writable_begin >= m->writable_limit && !writable_range(m, at, 8)) return report_bad_target(m, at);
        *(uptr *)(bias + at) += bias;
      }
      next += 8 * 63;
    }
  }
}

// The relocation tables of a module whose tables were not checked (the library itself), from its
// dynamic array, kept for its second relocation.
namespace {

void find_relocation_tables(loaded_module *m) {
  dynamic_values dv;
  read_dynamic_values(m->dynamic_section, &dv);
  u64(*t)[2] = m->relocation_table;
  t[0][0] = dv.get(elf::dt_jmprel), t[0][1] = dv.has(elf::dt_jmprel) ? dv.get(elf::dt_pltrelsz) : 0;
  t[1][0] = dv.get(elf::dt_rel), t[1][1] = dv.has(elf::dt_rel) ? dv.get(elf::dt_relsz) : 0;
  t[2][0] = dv.get(elf::dt_rela), t[2][1] = dv.has(elf::dt_rela) ? dv.get(elf::dt_relasz) : 0;
  t[3][0] = dv.get(elf::dt_relr), t[3][1] = dv.has(elf::dt_relr) ? dv.get(elf::dt_relrsz) : 0;
  m->plt_stride = dv.get(elf::dt_pltrel) == (u64)elf::dt_rela ? 3 : 2;
  // The library's leading relative entries were applied in stage 1.
  auto *rela = (const u64 *)(m->load_bias + t[2][0]);
  usize skip = dv.relative_count;
  if (m == &self_module && t[2][1] && skip && skip * 24 <= t[2][1] &&
      (rela[3 * skip - 2] & 0x7fffffff) == elf::r_relative) {
    t[2][0] += 24 * skip;
    t[2][1] -= 24 * skip;
  }
  m->relocation_tables_known = 1;
}

}  // namespace

void relocate_modules(loaded_module *first) {
  for (loaded_module *m = first; m; m = m->next_loaded) {
    if (m->is_relocated) continue;
    uptr bias = m->load_bias;
    // The tables as the checks found them, or as the array gives them.
    if (!m->relocation_tables_known) find_relocation_tables(m);
    const u64(*t)[2] = m->relocation_table;
    names_ahead ahead;
    if (m == &self_module && collect_names_ahead(loader_state.module_head, m, &ahead)) {
      const bool second = loader_state.module_head != &self_module;
      // A REL-form table could have a symbolic entry the first pass handled in the general path.
      if (t[1][1] || (t[0][1] && m->plt_stride != 3)) ++self_general_entries;
      if (t[0][1]) {
        if (m->plt_stride == 3)
          apply_self_table(m, (const u64 *)(bias + t[0][0]), t[0][1], ahead, second);
        else
          apply_relocations(m, (const u64 *)(bias + t[0][0]), t[0][1], 2);
      }
      if (t[1][1]) apply_relocations(m, (const u64 *)(bias + t[1][0]), t[1][1], 2);
      if (t[2][1]) apply_self_table(m, (const u64 *)(bias + t[2][0]), t[2][1], ahead, second);
    } else {
      if (t[0][1]) apply_relocations(m, (const u64 *)(bias + t[0][0]), t[0][1], m->plt_stride);
      if (t[1][1]) apply_relocations(m, (const u64 *)(bias + t[1][0]), t[1][1], 2);
      if (t[2][1]) apply_relocations(m, (const u64 *)(bias + t[2][0]), t[2][1], 3);
    }
    if (t[3][1]) apply_relr_table(m, (const u64 *)(bias + t[3][0]), t[3][1]);
    // Entries left for a later load may lie in the RELRO range (GLOB_DAT targets do): it is
    // protected once they are all resolved.
    bool waiting = m->deferred_relocs && m->deferred_count;
    if (loader_state.module_head != &self_module && !waiting) {
      long r = protect_relro(m);
      if (is_error_result(r) && r != -38 /* ENOSYS */) {
        current_thread()->errno_value = (int)-r;
        loader_error("Error relocating %s: RELRO protection failed: %m", m->path_name);
        if (!loader_state.run_time) end_start();
      }
    }
    m->is_relocated = 1;
  }
}


void prepare_deferred_relocs(loaded_module *m) {
  dynamic_values dv;
  read_dynamic_values(m->dynamic_section, &dv);
  if (dv.has(elf::dt_bind_now) || (dv.get(elf::dt_flags) & elf::df_bind_now)) return;
  for (const elf::dynamic_entry *d = m->dynamic_section; d->d_tag != elf::dt_null; ++d)
    if (d->d_tag == elf::dt_flags_1 && (d->d_val & elf::df_1_now)) return;
  // Room for every relocation the module has, whatever the table forms.
  usize triples = dv.get(elf::dt_relsz) / 2 + dv.get(elf::dt_relasz) / 3 + dv.get(elf::dt_pltrelsz) / 2 + 1;
  m->deferred_relocs = (u64 *)internal_calloc(triples, 24);
  if (!m->deferred_relocs) {
    current_thread()->errno_value = 12;  // ENOMEM
    loader_error("Error preparing lazy relocation for %s: %m", m->path_name);
    return;
  }
  m->next_deferred = loader_state.deferred_head;
  loader_state.deferred_head = m;
}

void retry_deferred_relocs() {
  loaded_module *m = loader_state.deferred_head;
  loader_state.deferred_head = nullptr;
  while (m) {
    loaded_module *next = m->next_deferred;
    usize size = m->deferred_count * 24;
    m->deferred_count = 0;
    // Entries that still fail are appended again, in place: never ahead of the one being read.
    apply_relocations(m, m->deferred_relocs, size, 3);
    if (m->deferred_count) {
      m->next_deferred = loader_state.deferred_head;
      loader_state.deferred_head = m;
    } else {
      internal_free(m->deferred_relocs);
      m->deferred_relocs = nullptr;
      // Protection withheld while entries waited; a failure here has no load left to fail.
      protect_relro(m);
      m->next_deferred = nullptr;
    }
    m = next;
  }
}

}  // namespace kest
