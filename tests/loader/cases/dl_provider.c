/* Supplies the two definitions dl_lazy.c leaves open, so its lazy_value() gives 23 + 100 = 123. */
int provided_data = 100;
int provided_func(void) { return 23; }
