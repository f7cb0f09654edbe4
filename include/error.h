/*
 * <error.h>: the GNU diagnostic functions: a message on standard error after
 * the program's name, an optional error text, and an optional exit.
 */
#ifndef _ERROR_H
#define _ERROR_H

#include <features.h>

__KEST_BEGIN_DECLS

void error(int, int, const char *, ...) __KEST_PRINTF_LIKE(3, 4);
void error_at_line(int, int, const char *, unsigned int, const char *, ...) __KEST_PRINTF_LIKE(5, 6);

/* Called instead of printing the program's name, when set. */
extern void (*error_print_progname)(void);
/* The number of messages printed so far. */
extern unsigned int error_message_count;
/* Nonzero: error_at_line prints one message per file and line in a row. */
extern int error_one_per_line;

__KEST_END_DECLS

#endif /* _ERROR_H */
