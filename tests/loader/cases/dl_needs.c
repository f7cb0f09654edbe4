/* Needs a library that is not there at first (libdlabsent.so, found through $ORIGIN/absent). */
int absent_value(void);
int needs_value(void) { return absent_value() + 1; }
