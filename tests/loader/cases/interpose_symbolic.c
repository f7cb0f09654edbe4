/* Linked with -Bsymbolic: its references to its own definitions stay inside it. */
int bound(void) { return 10; }
int bound_from_library(void) { return bound(); }
