/* Placeholder program for layout.sh, which checks the library's code layout rather than its
 * behaviour. */
int main(void) { return 0; }
