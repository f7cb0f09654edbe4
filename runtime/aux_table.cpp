// Pure helpers of start-up: the auxiliary-vector table and the choice of the program name.
#include "loader/elf.h"
#include "runtime/start.h"

namespace kest {

namespace {
char empty_string[1] = "";
}

void fill_aux_table(const uptr *auxv, uptr table[aux_table_size]) {
  for (usize i = 0; i < aux_table_size; ++i) table[i] = 0;
  for (; auxv[0] != elf::at_null; auxv += 2)
    if (auxv[0] < aux_table_size) table[auxv[0]] = auxv[1];
}

program_names choose_program_names(char *argv0, uptr execfn) {
  char *full = argv0 ? argv0 : execfn ? (char *)execfn : empty_string;
  char *short_name = full;
  for (char *p = full; *p; ++p)
    if (*p == '/') short_name = p + 1;
  return {full, short_name};
}

}  // namespace kest
