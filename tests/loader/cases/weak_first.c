/* A weak definition, found before the strong one of a later library. */
__attribute__((weak)) int chosen(void) { return 1; }
