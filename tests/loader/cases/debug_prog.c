/* Calls debug_target through an ordinary link-time reference and exits with 0 only if 14 comes
   back as 42. */
int debug_target(int);
int main(void) { return debug_target(14) == 42 ? 0 : 1; }
