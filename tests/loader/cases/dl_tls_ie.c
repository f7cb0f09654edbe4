/* Initial-exec TLS in a library: only possible for libraries present at start. */
__attribute__((tls_model("initial-exec"))) __thread int ie_var = 3;
int ie_value(void) { return ie_var; }
