/* Named functions and objects for dladdr. */
__attribute__((noinline)) int addr_first(int x) { return x * 3 + 1; }
__attribute__((noinline)) int addr_second(int x) { return addr_first(x) - 2; }
char addr_object[64] = "object";
int addr_call(int x) { return addr_second(x); }
