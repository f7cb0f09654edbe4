/* Opened without RTLD_GLOBAL first: its definitions satisfy no other module until it is promoted. */
int local_data = 7;
int local_func(void) { return local_data * 6; }
