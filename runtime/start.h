// Process start-up shared between the start-up code and its tests.
#pragma once

#include "support/types.h"

namespace kest {

inline constexpr usize aux_table_size = 38;

// Copies the auxiliary vector into a table indexed by type: types 38 and above are skipped, a
// later entry of a type overwrites an earlier one, absent types read as 0.
void fill_aux_table(const uptr *auxv, uptr table[aux_table_size]);

// The program name: argv[0]; failing that AT_EXECFN; failing that the empty string. The short form
// is the part after the last '/'.
struct program_names {
  char *full;
  char *short_name;
};
program_names choose_program_names(char *argv0, uptr execfn);

// First stage of __libc_start_main: environment, auxiliary vector, names, stack guard, secure mode.
void init_process(char **envp, char *argv0);

}  // namespace kest
