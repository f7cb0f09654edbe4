/* <getopt.h>: the command-line option scanners with long options. */
#ifndef _GETOPT_H
#define _GETOPT_H

#include <features.h>

/* Declares the option scanners for short and long options, which keep their position and results
   in shared globals between calls, so two scans cannot be interleaved. */
__KEST_BEGIN_DECLS

int getopt(int, char *const[], const char *) __KEST_NOEXCEPT;
extern char *optarg;
extern int optind, opterr, optopt;
extern int optreset, __optreset, __optpos;

/* An array of these ends with an all-zero entry. With a null flag the scanner returns val;
   otherwise it stores val through flag and returns 0. */
struct option {
    const char *name;
    int has_arg;
    int *flag;
    int val;
};

#define no_argument 0
#define required_argument 1
#define optional_argument 2

int getopt_long(int, char *const *, const char *, const struct option *, int *) __KEST_NOEXCEPT;
int getopt_long_only(int, char *const *, const char *, const struct option *, int *) __KEST_NOEXCEPT;

__KEST_END_DECLS

#endif /* _GETOPT_H */
