/* Holds the values rewrite_check() expects: outside[2] is 3 and the sum is 10. */
int outside[4] = {1, 2, 3, 4};
int outside_reader(void) { return outside[0] + outside[1] + outside[2] + outside[3]; }
