// The lines of the resolver configuration: servers, search list and options, with the limits the
// resolver puts on the option values.
#include "network/network.h"

namespace kest {

namespace {

constexpr unsigned max_ndots = 15, max_attempts = 10, max_timeout = 60;

// The line begins with `word` (n characters) followed by white space.
bool starts_with_word(const char *line, const char *word, usize n) {
  for (usize i = 0; i < n; ++i)
    if (line[i] != word[i]) return false;
  return is_space(line[n]);
}

bool has_prefix(const char *p, const char *key) {
  for (; *key; ++p, ++key)
    if (*p != *key) return false;
  return true;
}

// The value after the first `key` in the line, when a digit follows it; otherwise `old`.
unsigned option_value(const char *line, const char *key, unsigned old, unsigned max) {
  for (const char *p = line; *p; ++p) {
    if (!has_prefix(p, key)) continue;
    const char *d = p + __builtin_strlen(key);
    if (!is_digit(*d)) return old;
    unsigned v = 0;
    while (is_digit(*d) && v <= max) v = v * 10 + unsigned(*d++ - '0');
    return v > max ? max : v;
  }
  return old;
}

}  // namespace

void default_resolver_conf(resolver_conf *conf) {
  *conf = {};
  conf->attempts = 2;
  conf->ndots = 1;
  conf->timeout = 5;
}

void apply_resolver_conf_line(resolver_conf *conf, const char *line, char *search, usize search_size,
                              unsigned (*index_of)(const char *)) {
  if (starts_with_word(line, "options", 7)) {
    conf->ndots = option_value(line, "ndots:", conf->ndots, max_ndots);
    conf->attempts = option_value(line, "attempts:", conf->attempts, max_attempts);
    conf->timeout = option_value(line, "timeout:", conf->timeout, max_timeout);
  } else if (starts_with_word(line, "nameserver", 10)) {
    if (conf->ns_count >= max_name_servers) return;
    const char *p = line + 11;
    while (is_space(*p)) ++p;
    char token[256];
    usize n = 0;
    while (p[n] && !is_space(p[n]) && n < sizeof token - 1) {
      token[n] = p[n];
      ++n;
    }
    token[n] = 0;
    if (parse_numeric_address_with(&conf->ns[conf->ns_count], token, 0, index_of) == 1) ++conf->ns_count;
  } else if (search && (starts_with_word(line, "domain", 6) || starts_with_word(line, "search", 6))) {
    const char *p = line + 7;
    while (is_space(*p)) ++p;
    usize n = __builtin_strlen(p);
    if (n < search_size) __builtin_memcpy(search, p, n + 1);
  }
}

}  // namespace kest
