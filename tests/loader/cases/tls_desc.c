/* Default dialect for shared objects: TLS descriptors, for its own variables and another
 * library's. */
__thread long desc_var = 22;
__thread char desc_text[16] = "descriptor";
extern __thread int ie_var;
long *desc_address(void) { return &desc_var; }
int *desc_sees_ie(void) { return &ie_var; }
char *desc_text_address(void) { return desc_text; }
