// Reading "/etc/resolv.conf" afresh for one lookup, and the numeric-address parser with the
// system's interface names.
#include <errno.h>
#include <net/if.h>
#include <stdio.h>
#include <string.h>

#include "network/network.h"
#include "stdio/stream.h"

namespace kest {

int parse_numeric_address(resolved_address *out, const char *text, int family) {
  return parse_numeric_address_with(out, text, family, if_nametoindex);
}

int read_resolver_conf(resolver_conf *conf, char *search, usize search_size) {
  default_resolver_conf(conf);
  if (search) *search = 0;
  FILE record;
  unsigned char buffer[256 + unget_reserve];
  FILE *f = open_stream_on_buffer("/etc/resolv.conf", &record, buffer, sizeof buffer);
  if (!f) {
    if (errno != ENOENT && errno != EACCES && errno != ENOTDIR) return -1;
  } else {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      usize n = strlen(line);
      if (n && line[n - 1] != '\n' && !feof(f)) {
        // Too long: drop the rest of this physical line as well.
        int c;
        while ((c = getc(f)) != EOF && c != '\n') {}
        continue;
      }
      apply_resolver_conf_line(conf, line, search, search_size, if_nametoindex);
    }
    fclose(f);
  }
  if (!conf->ns_count) {
    conf->ns[0] = {};
    conf->ns[0].family = family_inet;
    conf->ns[0].addr[0] = 127;
    conf->ns[0].addr[3] = 1;
    conf->ns_count = 1;
  }
  return 0;
}

}  // namespace kest
