// getservbyname, getservbyport and their _r forms.
#include <errno.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>

#include "network/network.h"
#include "support/export.h"

using namespace kest;

namespace {

// Looks services up by name or by port and fills a servent. getservbyname_r takes the port from
// lookup_services, while by_port gets the name by running getnameinfo on a made-up IPv4 address.
// The forms without a buffer pass in the static entries below, a separate pair for each direction,
// so a lookup by port leaves the last result by name intact, but a second call of the same kind
// overwrites the first.
constexpr int tcp = 6, udp = 17;

struct servent name_entry, port_entry;
// Room for two alias pointers; the name itself is not copied.
alignas(8) char name_buffer[16];
// Two alias pointers take 16 bytes, and the other 16 hold the name with its NUL.
alignas(8) char port_buffer[32];

// True when strtoul consumes the whole string, which includes the empty string.
bool is_decimal(const char *s) {
  char *end;
  strtoul(s, &end, 10);
  return !*end;
}

int by_port(int port, const char *proto, struct servent *se, char *buf, size_t buflen, struct servent **result) {
  *result = nullptr;
  usize i = uptr(buf) % 8;
  if (!i) i = 8;
  // Asks for the padding, 16 bytes of pointers and at least one byte of name. A buffer address
  // ending in 5 needs more than 19 bytes, 3 of them padding. With no room at all getnameinfo would
  // skip the service and report success.
  if (buflen <= 24 - i) return ERANGE;
  if (strcmp(proto, "tcp") && strcmp(proto, "udp")) return EINVAL;
  usize padding = -(uptr)buf & 7;
  char **aliases = reinterpret_cast<char **>(buf + padding);
  char *name = reinterpret_cast<char *>(aliases + 2);
  usize room = buflen - usize(name - buf);
  struct sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  // The port comes in network order and is stored and returned unchanged.
  sa.sin_port = (in_port_t)port;
  int r = getnameinfo(reinterpret_cast<struct sockaddr *>(&sa), sizeof sa, nullptr, 0, name,
                      socklen_t(room > 0x7fffffff ? 0x7fffffff : room), strcmp(proto, "udp") ? 0 : NI_DGRAM);
  switch (r) {
    case 0: break;
    case EAI_OVERFLOW: return ERANGE;
    case EAI_MEMORY:
    case EAI_SYSTEM: return ENOMEM;
    default: return ENOENT;
  }
  // A numeric answer means the file has no name for the port.
  if (strtoul(name, nullptr, 10) == ntohs((in_port_t)port) && is_decimal(name)) return ENOENT;
  aliases[0] = name;
  aliases[1] = nullptr;
  se->s_name = name;
  se->s_aliases = aliases;
  se->s_port = port;
  // Points to a literal, so the entry does not depend on the caller's proto string.
  se->s_proto = const_cast<char *>(strcmp(proto, "udp") ? "tcp" : "udp");
  *result = se;
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT int getservbyname_r(const char *name, const char *proto, struct servent *se, char *buf, size_t buflen,
                                struct servent **result) {
  *result = nullptr;
  // A number is not a service name here, so it fails before any lookup.
  if (is_decimal(name)) return ENOENT;
  usize padding = -(uptr)buf & 7;
  if (buflen < padding + 16) return ERANGE;
  int protocol;
  if (!proto)
    protocol = 0;
  else if (!strcmp(proto, "tcp"))
    protocol = tcp;
  else if (!strcmp(proto, "udp"))
    protocol = udp;
  else
    return EINVAL;
  service_entry services[max_services];
  int n = lookup_services(services, name, protocol, 0, 0);
  if (n == EAI_MEMORY || n == EAI_SYSTEM) return ENOMEM;
  if (n < 0) return ENOENT;
  char **aliases = reinterpret_cast<char **>(buf + padding);
  // The entry points to the caller's own string, which has to outlive it.
  aliases[0] = const_cast<char *>(name);
  aliases[1] = nullptr;
  se->s_name = const_cast<char *>(name);
  se->s_aliases = aliases;
  se->s_port = htons(services[0].port);
  se->s_proto = const_cast<char *>(services[0].protocol == tcp ? "tcp" : "udp");
  *result = se;
  return 0;
}

KEST_EXPORT int getservbyport_r(int port, const char *proto, struct servent *se, char *buf, size_t buflen,
                                struct servent **result) {
  if (proto) return by_port(port, proto, se, buf, buflen, result);
  // Without a protocol tcp is tried first, and any failure there leads to udp, whose result is
  // then the one returned.
  int r = by_port(port, "tcp", se, buf, buflen, result);
  return r ? by_port(port, "udp", se, buf, buflen, result) : 0;
}

KEST_EXPORT struct servent *getservbyname(const char *name, const char *proto) {
  struct servent *result;
  return getservbyname_r(name, proto, &name_entry, name_buffer, sizeof name_buffer, &result) ? nullptr : result;
}

KEST_EXPORT struct servent *getservbyport(int port, const char *proto) {
  struct servent *result;
  return getservbyport_r(port, proto, &port_entry, port_buffer, sizeof port_buffer, &result) ? nullptr : result;
}

}
