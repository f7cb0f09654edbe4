/* The same through __tls_get_addr (the traditional dialect). */
__thread int trad_value = 77;
int *trad_address(void) { return &trad_value; }
