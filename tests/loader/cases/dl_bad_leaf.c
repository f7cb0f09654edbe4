/* Refers to an object nothing defines through an absolute address, which cannot wait for a later
   load even with RTLD_LAZY: opening it fails. */
extern int absent_data;
int *absent_pointer = &absent_data;
int bad_value(void) { return *absent_pointer; }
