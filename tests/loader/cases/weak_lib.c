/* Weak references from a library: one nobody defines, one the program defines. */
extern int nowhere_function(void) __attribute__((weak));
extern int nowhere_data __attribute__((weak));
extern int program_supplies(void) __attribute__((weak));
int library_sees_nowhere(void) { return nowhere_function == 0 && &nowhere_data == 0; }
int library_calls_program(void) { return program_supplies ? program_supplies() : -1; }
