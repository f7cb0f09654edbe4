/* A library whose own calls go through the global scope (default visibility, no -Bsymbolic). */
int which(void) { return 1; }
int which_from_library(void) { return which(); }
