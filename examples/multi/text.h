/* Writes a zero-terminated string to standard output, adding no newline. */
void text_out(const char *s);
