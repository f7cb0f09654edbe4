/* Thread-local storage of a library opened at run time, reached through TLS descriptors. */
__thread int tls_counter = 5;
__thread char tls_text[64] = "initial text";
__thread long tls_zero[16];
__attribute__((aligned(64))) __thread char tls_aligned = 'A';
int *tls_counter_address(void) { return &tls_counter; }
char *tls_text_address(void) { return tls_text; }
long *tls_zero_address(void) { return tls_zero; }
char *tls_aligned_address(void) { return &tls_aligned; }
