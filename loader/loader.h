// The dynamic loader's records and internal interfaces: one loaded_module per ELF object in the
// process, the process-wide loader state, library search and mapping, symbol lookup, relocation and
// the constructor queues.
#pragma once

#include "loader/elf.h"
#include "loader/tls.h"
#include "runtime/internal_lock.h"
#include "runtime/thread_descriptor.h"
#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

namespace kest {

// A TLS descriptor's argument when the block is reached through the DTV (a module loaded at run
// time): made by the relocation and owned by the module that holds the descriptor.
struct tlsdesc_argument {
  usize module_id;
  usize offset;
  tlsdesc_argument *next;
};

// The most PT_LOAD segments an object may have.
inline constexpr usize max_load_segments = 8;

// One ELF object of the process. The first five fields are what a debugger reads as a link_map.
struct loaded_module {
  uptr load_bias;
  const char *path_name;
  elf::dynamic_entry *dynamic_section;
  loaded_module *next_loaded;
  loaded_module *prev_loaded;

  const elf::program_header *program_headers;
  int header_count;
  usize header_entry_size;
  const elf::symbol *symbol_table;
  const u32 *sysv_hash_table;
  const u32 *gnu_hash_table;
  const u16 *version_table;
  const char *string_table;
  loaded_module *next_in_scope;
  loaded_module *next_deferred;
  u64 *deferred_relocs;
  usize deferred_count;
  void *map_base;
  usize map_length;
  u64 device_id;
  u64 inode_number;
  u8 is_relocated;
  u8 is_constructed;
  u8 kernel_mapped;
  u8 visit_mark;
  u8 closure_built;
  u8 loaded_at_run_time;
  loaded_module **dependency_list;
  loaded_module *first_requester;
  usize direct_dependency_count;
  usize dependency_cursor;
  thread_descriptor *constructing_thread;
  const char *search_path_raw;
  const char *search_path_expanded;
  tls_module tls;
  usize tls_index;
  usize relro_begin;
  usize relro_limit;
  void *spare_dtv_area;
  void *spare_tls_area;
  tlsdesc_argument *tlsdesc_args_list;
  loaded_module *next_to_finalize;
  const char *search_name;
  // From the dynamic array, for running constructors and finalisers without reading it again.
  uptr init_array;
  usize init_count;
  uptr fini_array;
  usize fini_count;
  uptr preinit_array;
  usize preinit_count;
  bool has_finalizers;
  // What the checks of a mapped module established (link-time addresses): the extents of its
  // PT_LOAD segments, which of them may be read (tables are read only there) and which
  // relocations may write (every one with DT_TEXTREL), the size of its string table and the
  // number of its symbols. `checked` is 0 for the library itself and the vDSO, whose tables are trusted.
  u64 segment_begin[max_load_segments];
  u64 segment_end[max_load_segments];
  u8 segment_count;
  u8 writable_mask;
  u8 readable_mask;
  u8 checked;
  // An 8-byte target at offset o is inside the one writable segment when o - writable_begin <
  // writable_limit (0 when there is not exactly one: every target then takes the exact check).
  u64 writable_begin;
  u64 writable_limit;
  usize string_size;
  usize symbol_limit;    // relocations name symbols below this index
  usize hashed_symbols;  // what the hash tables cover (0 without one)
  // The relocation tables (link-time address and size; size 0 when absent) as the checks or the
  // first relocation found them: DT_JMPREL with its entry form, DT_REL, DT_RELA, DT_RELR.
  u64 relocation_table[4][2];
  u8 plt_stride;
  u8 relocation_tables_known;
  // Trailing storage of records made by load_module: the path text, then the spare areas.
};

// The dynamic tags below elf::dt_table_size, indexed by tag, with a mask of those present (a value
// is only written, and only read, for a tag that is present), and DT_RELACOUNT.
struct dynamic_values {
  u64 value[elf::dt_table_size];
  u64 present;
  u64 relative_count;
  bool has(i64 tag) const { return (present >> tag) & 1; }
  u64 get(i64 tag) const { return has(tag) ? value[tag] : 0; }
};
void read_dynamic_values(const elf::dynamic_entry *d, dynamic_values *out);

struct loader_state_record {
  loaded_module *module_head;
  loaded_module *module_tail;
  loaded_module *scope_tail;
  loaded_module *deferred_head;
  loaded_module *finalize_head;
  const char *env_library_path;
  const char *system_search_path;
  u8 run_time;
  u8 list_only;
  u8 startup_failed;
  u8 no_load;
  u8 shutting_down;
  u32 reported_reserved;  // bit per reserved name already printed in list mode
  usize load_generation;
  loaded_module **main_ctor_queue;
  loaded_module *builtin_ctor_queue[4];
  loaded_module *builtin_dependency_list[2];
  internal_lock module_lock;
  internal_lock constructor_lock;
  volatile i32 constructor_sequence;  // bumped and woken whenever a module's construction ends
  i32 constructor_waiters;            // threads waiting for a change of it (under constructor_lock)
  // While dlopen loads and relocates: where a reported failure returns to (an unwind_point).
  void *unwind_point;
  // What is wrong with the object the last failed load_module refused with ENOEXEC, or null.
  const char *refusal;
};

extern loader_state_record loader_state;
extern loaded_module self_module;
extern loaded_module program_module;
extern loaded_module vdso_module;
extern loaded_module *empty_dependency_list[1];

// Non-relative entries of the library's own DT_REL table, saved in stage 2 before the first pass
// overwrote the words that held them.
extern const void *self_rel_table;
extern uptr *saved_self_addends;

// Raised to the largest PT_GNU_STACK size of the modules loaded at start (capped at 8 MiB), for
// thread creation to use as its default stack size.
extern u32 module_stack_size;

// The error reporter. Silent until stage 4; then, before the program runs, it prints the message and
// a newline on descriptor 2 and marks the start as failed; once the program runs it keeps the text
// for dlerror.
using error_reporter = void (*)(const char *format, ...);
extern error_reporter loader_error;
void report_loader_error(const char *format, ...);

// ---- Pure helpers (no system calls; also compiled for the host tests) ----

// Index of the reserved stem ("c", "pthread", "rt", "m", "dl", "util", "xnet") that a name of the
// form lib<stem>.<anything> means, or -1: such names are this library itself.
int reserved_library_index(const char *name);

// The next element of a search path (separated by ':' or '\n'); updates *cursor. Returns false when
// nothing remains.
bool next_path_element(const char **cursor, const char **element, usize *length);

// Expansion of $ORIGIN and ${ORIGIN} in a run path. expanded_origin_size gives the buffer size
// needed (terminator included) for an origin directory of `dir_length` bytes, or 0 when the path
// holds any other use of '$' (such a path is not used) or the size cannot be represented.
usize expanded_origin_size(const char *raw, usize dir_length);
void expand_origin_into(char *out, const char *raw, const char *dir, usize dir_length);

// The stem that a traditional large-file name ("open64", "readdir64_r") stands for, written into
// `out` (16 bytes); false when the name has none.
bool large_file_stem(const char *name, char out[16]);

// Hashes of the GNU and SysV symbol tables.
u32 gnu_hash_of(const char *name);
u32 sysv_hash_of(const char *name);

// ---- Symbol lookup ----

struct symbol_match {
  const elf::symbol *sym;
  loaded_module *module;
};

const elf::symbol *lookup_gnu(u32 hash, const u32 *table, const loaded_module *m, const char *name);
const elf::symbol *lookup_sysv(const char *name, u32 hash, const loaded_module *m);
// Searches along next_in_scope from `first`; the first accepted entry wins.
symbol_match find_symbol(loaded_module *first, const char *name, bool need_definition);
// The same for a relocation of `own_module` against its symbol `own_index`: when the search
// reaches that module and the entry is itself a visible definition, it is the answer there.
symbol_match find_symbol_from(loaded_module *first, const char *name, bool need_definition, loaded_module *own_module,
                              usize own_index);
// Looks the name up in one module alone, requiring a definition.
const elf::symbol *find_definition_in(loaded_module *m, const char *name);
// The symbols of `own` that a module ahead of it in the scope starting at `first` may define:
// every name for which such a module has a hashed entry, as indices into `own`'s symbol table.
// False (nothing collected) when `own` is not reached or the modules ahead hash more than
// `limit` symbols; then each reference needs its own search.
struct names_ahead {
  u32 index[32];
  usize count;
  bool contains(usize i) const {
    for (usize k = 0; k < count; ++k)
      if (index[k] == i) return true;
    return false;
  }
};
bool collect_names_ahead(loaded_module *first, loaded_module *own, names_ahead *out);
// A version entry with its top bit set is a hidden (non-default) version and is never found.
inline bool version_visible(const loaded_module *m, usize index) {
  return !m->version_table || !(m->version_table[index] & 0x8000);
}

inline constexpr u32 accepted_types = 1u << elf::stt_notype | 1u << elf::stt_object | 1u << elf::stt_func |
                                      1u << elf::stt_common | 1u << elf::stt_tls;
inline constexpr u32 accepted_bindings = 1u << elf::stb_global | 1u << elf::stb_weak | 1u << elf::stb_gnu_unique;

inline __attribute__((always_inline)) bool accepted(const elf::symbol &s, bool need_definition) {
  u32 type = elf::symbol_type(s);
  if (s.st_shndx != elf::shn_undef) {
    if (s.st_value == 0 && type != elf::stt_tls) return false;
  } else {
    // An undefined entry with a value is the canonical address of a function in an executable.
    if (need_definition || type == elf::stt_tls || s.st_value == 0) return false;
  }
  return (accepted_types >> type & 1) && (accepted_bindings >> elf::symbol_binding(s) & 1);
}

// The st_info values (binding and type) of a non-local entry of an accepted type and binding, as
// a 256-bit set.
struct symbol_info_set {
  u64 word[4];
  constexpr bool has(u8 info) const { return word[info >> 6] >> (info & 63) & 1; }
};
inline constexpr symbol_info_set accepted_global_infos = [] {
  symbol_info_set set{};
  for (unsigned info = 0; info < 256; ++info)
    if ((accepted_types >> (info & 15) & 1) && (accepted_bindings >> (info >> 4) & 1) && (info >> 4) != elf::stb_local)
      set.word[info >> 6] |= 1ull << (info & 63);
  return set;
}();

// Whether entry `index` of `m` is a visible definition: what a search reaching `m` finds for the
// entry's name (the tests of accepted() for a definition, with the binding not local).
inline bool is_own_definition(const loaded_module *m, usize index) {
  const elf::symbol &s = m->symbol_table[index];
  return s.st_shndx != elf::shn_undef && accepted_global_infos.has(s.st_info) &&
         (s.st_value != 0 || elf::symbol_type(s) == elf::stt_tls) && version_visible(m, index);
}
symbol_match large_file_alias(const char *name);
// Looks the name up in `first` and then in each module of the null-terminated `rest` (no
// definition required), the first accepted entry winning: the search of a dlsym handle.
symbol_match find_symbol_in_list(loaded_module *first, loaded_module *const *rest, const char *name);

// ---- Addresses to symbols ----

// The number of entries of the module's symbol table, from its SysV table (the chain count) or its
// GNU table (the last symbol of the highest bucket's chain, plus one).
usize symbol_count(const loaded_module *m);
// The symbol at or below `address` that is closest to it (an exact match ends the search early),
// among the module's defined-or-canonical entries of an accepted type and binding that have an
// address; dropped when the address lies at or beyond the symbol's end (size 0: kept at any
// distance). Null when there is none.
const elf::symbol *nearest_symbol(const loaded_module *m, uptr address);

// ---- Relocation ----

void apply_relocations(loaded_module *m, const u64 *table, usize size, usize stride);
void apply_relr_table(loaded_module *m, const u64 *table, usize size);
void apply_relr_words(uptr bias, const u64 *table, usize size);
void relocate_modules(loaded_module *first);
void add_to_scope(loaded_module *m);
// Lazy binding for run-time loads: unresolved GLOB_DAT and JUMP_SLOT entries are kept and retried
// after every successful load.
void prepare_deferred_relocs(loaded_module *m);
void retry_deferred_relocs();

// ---- Search and mapping ----

// The start of an object file as read once when it is opened: its headers (usually with the
// program headers) and the file's size.
struct object_start {
  u64 bytes[120];
  long length;  // bytes read, or the negative error of the read
  u64 file_size;
};
// Reads the start of the file into `start` (the size is left for the caller to set).
void read_object_start(int fd, object_start *start);
// An ELF object of another class or machine, which a library search passes over.
bool is_foreign_object(const object_start &start);

loaded_module *load_module(const char *name, loaded_module *requester);
// What is wrong with the object the failed load_module refused (errno ENOEXEC), or null.
const char *refusal_reason();
// With `start` non-null, each file opened is read into it, and one of another class or machine
// is closed and the search goes on.
int open_in_path(const char *name, const char *path, char buffer[512], object_start *start = nullptr);
int expand_origin(loaded_module *m, char *buffer, usize size);
// Reads and checks the file's headers, maps its segments and checks its dynamic tables. A
// malformed object fails with ENOEXEC and loader_state.refusal saying what is wrong. Only the
// program (program_module) may be ET_EXEC.
void *map_module(int fd, loaded_module *record);
void *map_object(int fd, const object_start &start, loaded_module *record);
// Checks the dynamic array and every table it names against the module's segments (which
// map_object or adopt_kernel_mapping recorded); the reason it is refused, or null. A module that
// passes has its tables read as read_dynamic_section reads them.
const char *check_dynamic_tables(loaded_module *record);
// The fault of a PT_TLS whose image is at the link-time address (sizes from the module's tls), or null.
const char *tls_segment_fault(const loaded_module *m, u64 image);
// Whether the link-time range lies inside one of the module's readable PT_LOAD segments.
bool inside_segments(const loaded_module *m, u64 address, u64 size);
void unmap_module(loaded_module *record);
void read_dynamic_section(loaded_module *record);
void adopt_kernel_mapping(loaded_module *record);
void donate_page_gaps(loaded_module *record);
void load_direct_dependencies(loaded_module *m);
void load_preloads(char *list);

// ---- Dependency closure and scope ----

// Extends the module's dependency_list with every indirect dependency, breadth first.
void build_dependency_closure(loaded_module *m);
// Cuts the global scope back to end at `tail`.
void truncate_scope(loaded_module *tail);

// ---- Constructors and finalisers ----

loaded_module **order_constructors(loaded_module *m);
void run_constructors(loaded_module **queue, int argc, char **argv, char **envp);
void finalize_modules();

// ---- Run-time failures and the dlerror text ----

// The registers a failure inside dlopen returns with: save_unwind_point returns 0 when called and
// 1 when unwind_to_point later returns through it.
struct unwind_point {
  uptr registers[22];
};
extern "C" {
int save_unwind_point(unwind_point *p) __attribute__((visibility("hidden"), returns_twice));
[[noreturn]] void unwind_to_point(unwind_point *p) __attribute__((visibility("hidden")));
}

// Makes `format` the calling thread's pending dlerror text (%m: the thread's errno).
void set_dlerror(const char *format, ...);
void set_dlerror_list(const char *format, __builtin_va_list args);

// The module whose segment holds the address, or null (also for an address in a gap between the
// segments of one module). Called with the module lock held.
loaded_module *module_containing(uptr address);

// ---- Start ----

// What the loader hands to start-up: the program's arguments as it was entered.
struct program_arguments {
  int argc;
  char **argv;
  char **envp;
};
extern program_arguments entered_arguments;

// The debugger rendezvous, in the traditional System V layout: a debugger finds it through the
// program's DT_DEBUG entry or _dl_debug_addr, and sets a breakpoint on _dl_debug_state, which is
// called after every change of `state`.
struct debug_rendezvous_record {
  i32 version;
  loaded_module *modules;
  void (*breakpoint)();
  i32 state;  // 0 consistent, 1 a module is being added
  uptr loader_base;
};
extern debug_rendezvous_record debug_rendezvous;

// Fills the rendezvous with the current module list and the given state and tells the debugger.
void announce_modules(int state);

}  // namespace kest

#pragma GCC visibility pop
