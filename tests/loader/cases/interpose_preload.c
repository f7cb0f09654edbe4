/* Answers 3, which tells this which() apart from the library's 1 and the program's 2. */
int which(void) { return 3; }
int preload_marker(void) { return 1; }
