/* Triples its argument, so the programs that pass 14 expect 42. */
int debug_target(int x) { return x * 3; }
