// getnameinfo: socket addresses back to host and service names ("/etc/hosts", a PTR query,
// "/etc/services"), or to their numeric forms.
#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <netdb.h>
#include <resolv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

// Turns a socket address into host and service text. For the host, getnameinfo asks
// hosts_file_name, then sends the name built by reverse_name through dns_name, and writes the
// numeric form if both leave the name empty. That empty string is how the steps report that
// nothing was found. The service comes from services_file_name or is printed as a decimal port,
// and either half is skipped when its buffer is null or has no length.
constexpr int type_ptr = 12, class_in = 1;

// The reverse-lookup name: in-addr.arpa for IPv4 (also in mapped form), ip6.arpa otherwise.
void reverse_name(const u8 *a, bool v6, char *out) {
  static constexpr char hex[] = "0123456789abcdef";
  char *p = out;
  if (!v6 || is_v4_mapped(a)) {
    // A mapped address carries its IPv4 part in the last 4 of its 16 bytes.
    const u8 *b = v6 ? a + 12 : a;
    for (int i = 3; i >= 0; --i) {
      p += format_decimal(b[i], p);
      *p++ = '.';
    }
    strcpy(p, "in-addr.arpa");
    return;
  }
  // Two hex digits per byte, low half first, so ::1 starts with "1.0.0.0.". The result takes 64 +
  // 8 characters and a NUL, which fits the caller's 80 bytes.
  for (int i = 15; i >= 0; --i) {
    *p++ = hex[a[i] & 15];
    *p++ = '.';
    *p++ = hex[a[i] >> 4];
    *p++ = '.';
  }
  strcpy(p, "ip6.arpa");
}

// Looks for a line whose address equals query and copies the first name on it. Both sides are
// compared as 16-byte IPv6 values, so an IPv4 line also matches the mapped form of its address.
// The name buffer must hold 256 bytes.
bool hosts_file_name(const u8 *query, u32 scope, char *name) {
  FILE record;
  unsigned char buffer[1032];
  FILE *f = open_stream_on_buffer("/etc/hosts", &record, buffer, sizeof buffer);
  if (!f) return false;
  bool found = false;
  char line[512];
  while (!found && fgets(line, sizeof line, f)) {
    char *p = strchr(line, '#');
    if (p) *p = 0;
    for (p = line; *p && !is_space(*p); ++p) {}
    if (!*p) continue;
    *p++ = 0;
    resolved_address a;
    if (parse_numeric_address(&a, line, 0) != 1) continue;
    u8 mapped[16];
    map_to_v6(a, mapped);
    // IPv4 has no scope, and the caller passes 0 for it, so the two must agree here.
    if (a.family == family_inet) a.scope_id = 0;
    if (memcmp(mapped, query, 16) || a.scope_id != scope) continue;
    while (is_space(*p)) ++p;
    char *z = p;
    while (*z && !is_space(*z)) ++z;
    *z = 0;
    if (z - p < 256) {
      memcpy(name, p, usize(z - p) + 1);
      // A line with an address but no name does not end the search.
      found = *name != 0;
    }
  }
  fclose(f);
  return found;
}

// Receives the answer records and keeps the PTR target. A name that cannot be expanded becomes
// empty, which sends getnameinfo to the numeric form.
int take_ptr(void *c, int rr_type, const u8 *data, int, const u8 *message, int length) {
  char *name = static_cast<char *>(c);
  if (rr_type == type_ptr && expand_name(message, message + length, data, name, 256) <= 0) *name = 0;
  return 0;
}

// Leaves name as it was when the query cannot be built or sent, so the caller must pass it in
// empty.
void dns_name(const char *reverse, char *name) {
  u8 query[96];
  int n = build_query(0, reverse, class_in, type_ptr, query, sizeof query);
  if (n < 0) return;
  put16(query, query_id_now());
  // Clears the flags byte that holds the authentic-data bit.
  query[3] = 0;
  u8 answer[dns_udp_answer_bytes];
  int r = res_send(query, n, answer, sizeof answer);
  if (r <= 0) return;
  // Parses no more than the buffer holds, even if the reported length is larger.
  dns_parse_answers(answer, r < int(sizeof answer) ? r : int(sizeof answer), take_ptr, name);
}

bool services_file_name(unsigned port, bool datagram, char *name) {
  FILE record;
  unsigned char buffer[1032];
  FILE *f = open_stream_on_buffer("/etc/services", &record, buffer, sizeof buffer);
  if (!f) return false;
  bool found = false;
  char line[128];
  while (!found && fgets(line, sizeof line, f)) {
    char *p = strchr(line, '#');
    if (p) *p = 0;
    for (p = line; *p && !is_space(*p); ++p) {}
    if (!*p) continue;
    *p++ = 0;
    while (is_space(*p)) ++p;
    if (!is_digit(*p)) continue;
    char *end;
    // For "http 80/tcp" the number ends at the slash, so end points to "/tcp" and the protocol can
    // be compared in place.
    if (strtoul(p, &end, 10) != port || strncmp(end, datagram ? "/udp" : "/tcp", 4)) continue;
    // The caller's buffer has 32 bytes, so a longer name is passed over and the search goes on.
    if (strlen(line) <= 31) {
      strcpy(name, line);
      found = true;
    }
  }
  fclose(f);
  return found;
}

}  // namespace

extern "C" KEST_EXPORT int getnameinfo(const struct sockaddr *__restrict sa, socklen_t salen, char *__restrict host,
                                       socklen_t hostlen, char *__restrict serv, socklen_t servlen, int flags) {
  u8 address[16];
  u32 scope = 0;
  unsigned port;
  bool v6;
  // An address too short for its family is refused with EAI_FAMILY, just like an unknown family.
  if (sa->sa_family == AF_INET && salen >= sizeof(struct sockaddr_in)) {
    const struct sockaddr_in *in = reinterpret_cast<const struct sockaddr_in *>(sa);
    memcpy(address, &in->sin_addr, 4);
    port = ntohs(in->sin_port);
    v6 = false;
  } else if (sa->sa_family == AF_INET6 && salen >= sizeof(struct sockaddr_in6)) {
    const struct sockaddr_in6 *in6 = reinterpret_cast<const struct sockaddr_in6 *>(sa);
    memcpy(address, &in6->sin6_addr, 16);
    scope = in6->sin6_scope_id;
    port = ntohs(in6->sin6_port);
    v6 = true;
  } else {
    return EAI_FAMILY;
  }

  if (host && hostlen) {
    char name[256] = "";
    if (!(flags & NI_NUMERICHOST)) {
      resolved_address a = {};
      a.family = v6 ? AF_INET6 : AF_INET;
      memcpy(a.addr, address, v6 ? 16 : 4);
      u8 mapped[16];
      map_to_v6(a, mapped);
      if (!hosts_file_name(mapped, v6 ? scope : 0, name)) {
        char reverse[80];
        reverse_name(address, v6, reverse);
        dns_name(reverse, name);
      }
    }
    if (!*name) {
      if (flags & NI_NAMEREQD) return EAI_NONAME;
      inet_ntop(v6 ? AF_INET6 : AF_INET, address, name, sizeof name);
      // A scope is appended after a percent sign, as in fe80::1%eth0. The interface name is used
      // for link-local addresses when the index still resolves; otherwise the number is written.
      if (scope) {
        char *p = name + strlen(name);
        *p++ = '%';
        char interface[IF_NAMESIZE];
        if ((is_link_local_v6(address) || is_link_local_multicast_v6(address)) && !(flags & NI_NUMERICSCOPE) &&
            if_indextoname(scope, interface))
          strcpy(p, interface);
        else
          format_decimal(scope, p);
      }
    }
    usize n = strlen(name);
    // Equality is an overflow too, because the NUL needs a byte.
    if (n >= hostlen) return EAI_OVERFLOW;
    memcpy(host, name, n + 1);
  }

  if (serv && servlen) {
    char name[32];
    // A failed search leaves name unset, so the decimal port must be written before strlen reads
    // it.
    if ((flags & NI_NUMERICSERV) || !services_file_name(port, flags & NI_DGRAM, name)) format_decimal(port, name);
    usize n = strlen(name);
    if (n >= servlen) return EAI_OVERFLOW;
    memcpy(serv, name, n + 1);
  }
  return 0;
}
