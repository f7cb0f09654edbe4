// The message catalogues' pure pieces: the evaluator of a .mo catalogue's plural rule, the reading
// of its header entry, and the lookup in an X/Open catalogue. No system calls; built for the host
// tests too.
#pragma once

#include "support/types.h"

namespace kest {

// The value of the rule (C-like expression over n, ending in ';') for n, or all ones when the rule
// is malformed, divides by zero or nests deeper than 100 steps.
unsigned long evaluate_plural(const char *rule, unsigned long n);

// From the translation of the empty string (the catalogue's header), the "Plural-Forms:" line's
// number of forms and rule text; the defaults are 2 and "n!=1;".
void read_plural_forms(const char *header, unsigned long *forms, const char **rule);

// The string of message `msg` of set `set` in an X/Open catalogue of `size` bytes (already
// checked: magic and size), or null.
const char *find_catalog_message(const unsigned char *catalog, usize size, int set, int msg);

// True when the file of `size` bytes is an X/Open catalogue: the magic and a size field that
// matches.
bool is_message_catalog(const unsigned char *file, usize size);

}  // namespace kest
