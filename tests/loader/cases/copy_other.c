/* A second library taking the same function's address (through its GOT). */
int lib_function(void);
int (*other_function_address(void))(void) { return lib_function; }
