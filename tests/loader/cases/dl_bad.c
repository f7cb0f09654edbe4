/* Needs a library with TLS and one that cannot be relocated. */
int *trad_address(void);
int bad_value(void);
int bad_top(void) { return *trad_address() + bad_value(); }
