/* The traditional dialect: __tls_get_addr with DTPMOD/DTPREL pairs. */
__thread int trad_var = 33;
static __thread int trad_local = 34;
int *trad_address(void) { return &trad_var; }
int *trad_local_address(void) { return &trad_local; }
