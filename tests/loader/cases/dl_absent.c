/* Supplies the absent_value symbol that dl_api.c looks up through the handle of libdlneeds.so. */
int absent_value(void) { return 41; }
