/* Returns the next number of one program-wide count, starting at 1. */
int counter_next(void);
