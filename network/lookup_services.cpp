// Service names and numbers to ports: numeric services and "/etc/services".
#include <errno.h>
#include <netdb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "stdio/stream.h"

namespace kest {

namespace {

// Turns a service name or number into at most two port entries. lookup_services first reconciles
// socket_type with protocol, so that a TCP or UDP choice narrows both ways of finding a port.
// Decimal text, or no name at all, goes to port_entries; other text is searched for in the
// services file unless AI_NUMERICSERV is set. The result is the number of entries written to out,
// or a negative eai_ code.
constexpr int tcp = 6, udp = 17;

int port_entries(service_entry *out, unsigned port, int protocol) {
  if (protocol == udp) {
    out[0] = {u16(port), udp, SOCK_DGRAM};
    return 1;
  }
  out[0] = {u16(port), tcp, SOCK_STREAM};
  if (protocol == tcp) return 1;
  out[1] = {u16(port), udp, SOCK_DGRAM};
  return 2;
}

// `name` occurs in the line as a whole word.
bool has_word(const char *line, const char *name, usize l) {
  // Moves on one character after a rejected match, since the word may still follow: in "xhttp
  // http" the first hit fails and the second succeeds.
  for (const char *p = line; (p = strstr(p, name)); ++p)
    if ((p == line || is_space(p[-1])) && (!p[l] || is_space(p[l]))) return true;
  return false;
}

}  // namespace

int lookup_services(service_entry out[max_services], const char *name, int protocol, int socket_type, int flags) {
  if (socket_type == SOCK_STREAM) {
    if (protocol && protocol != tcp) return eai_service;
    protocol = tcp;
  } else if (socket_type == SOCK_DGRAM) {
    if (protocol && protocol != udp) return eai_service;
    protocol = udp;
  } else if (socket_type) {
    if (name) return eai_service;
    out[0] = {0, u8(protocol), u8(socket_type)};
    return 1;
  }
  if (!name) return port_entries(out, 0, protocol);
  if (!*name) return eai_service;
  char *end;
  unsigned long port = strtoul(name, &end, 10);
  // Only text that strtoul uses up counts as a number: "80" does, while "80x" goes on as a name.
  if (!*end) {
    if (port > 65535) return eai_service;
    return port_entries(out, unsigned(port), protocol);
  }
  if (flags & AI_NUMERICSERV) return eai_noname;

  FILE record;
  unsigned char buffer[1032];
  FILE *f = open_stream_on_buffer("/etc/services", &record, buffer, sizeof buffer);
  if (!f) return errno == ENOENT || errno == ENOTDIR || errno == EACCES ? eai_service : eai_system;
  usize l = strlen(name);
  int n = 0;
  char line[128];
  while (n < max_services && fgets(line, sizeof line, f)) {
    char *hash = strchr(line, '#');
    if (hash) *hash = 0;
    if (!has_word(line, name, l)) continue;
    // The port is read from the second field whichever word matched, so an alias finds it too.
    char *p = line;
    while (*p && !is_space(*p)) ++p;
    while (is_space(*p)) ++p;
    if (!is_digit(*p)) continue;
    port = strtoul(p, &end, 10);
    if (port > 65535) continue;
    if (!strncmp(end, "/udp", 4) && protocol != tcp) out[n++] = {u16(port), udp, SOCK_DGRAM};
    else if (!strncmp(end, "/tcp", 4) && protocol != udp) out[n++] = {u16(port), tcp, SOCK_STREAM};
  }
  fclose(f);
  return n ? n : eai_service;
}

}  // namespace kest
