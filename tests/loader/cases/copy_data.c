/* Data and a function that a non-PIE program reaches through copy relocations and a canonical
 * PLT entry. */
int shared_counter = 41;
int shared_table[4] = {1, 2, 3, 4};
const char shared_text[] = "initial text";
int bump(void) { return ++shared_counter; }
int *counter_address(void) { return &shared_counter; }
int table_sum(void) { return shared_table[0] + shared_table[1] + shared_table[2] + shared_table[3]; }
int lib_function(void) { return 7; }
int (*lib_function_address(void))(void) { return lib_function; }
