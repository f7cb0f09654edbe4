/* Built with -ftls-model=initial-exec: reached at a fixed offset from the thread pointer. */
__thread int ie_var = 11;
__thread int ie_zero[4];
int *ie_address(void) { return &ie_var; }
int ie_get(void) { return ie_var + ie_zero[3]; }
