/* Supplies a definition of chosen that returns the constant 2. */
int chosen(void) { return 2; }
