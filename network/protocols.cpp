// The protocol database: a table built into the library (number byte, then the name), walked by a
// process-wide cursor.
#include <netdb.h>
#include <string.h>

#include "support/export.h"

namespace {

// Every record ends with its own terminator; sizeof also counts the literal's.
constexpr char protocol_table[] =
    "\000" "ip\0"
    "\001" "icmp\0"
    "\002" "igmp\0"
    "\003" "ggp\0"
    "\004" "ipencap\0"
    "\005" "st\0"
    "\006" "tcp\0"
    "\010" "egp\0"
    "\014" "pup\0"
    "\021" "udp\0"
    "\024" "hmp\0"
    "\026" "xns-idp\0"
    "\033" "rdp\0"
    "\035" "iso-tp4\0"
    "\044" "xtp\0"
    "\045" "ddp\0"
    "\046" "idpr-cmtp\0"
    "\051" "ipv6\0"
    "\053" "ipv6-route\0"
    "\054" "ipv6-frag\0"
    "\055" "idrp\0"
    "\056" "rsvp\0"
    "\057" "gre\0"
    "\062" "esp\0"
    "\063" "ah\0"
    "\071" "skip\0"
    "\072" "ipv6-icmp\0"
    "\073" "ipv6-nonxt\0"
    "\074" "ipv6-opts\0"
    "\111" "rspf\0"
    "\121" "vmtp\0"
    "\131" "ospf\0"
    "\136" "ipip\0"
    "\142" "encap\0"
    "\147" "pim\0"
    "\377" "raw\0";
// Leaves out the literal's implicit terminator; counted in, it would let getprotoent read one
// more, false record at offset 239. The assertion must be updated whenever the table changes
// length.
constexpr unsigned table_bytes = sizeof protocol_table - 1;
static_assert(table_bytes == 239);

unsigned cursor;
// Its single null element is an empty, terminated alias list.
char *no_aliases[1];
// Shared by all the lookups: the next successful call overwrites the record an earlier one
// returned.
struct protoent entry;

}  // namespace

extern "C" {

KEST_EXPORT void setprotoent(int) { cursor = 0; }
KEST_EXPORT void endprotoent(void) { cursor = 0; }

KEST_EXPORT struct protoent *getprotoent(void) {
  if (cursor >= table_bytes) return nullptr;
  // The cast keeps "\377" at 255 where char is signed.
  entry.p_proto = (unsigned char)protocol_table[cursor];
  entry.p_name = const_cast<char *>(protocol_table + cursor + 1);
  entry.p_aliases = no_aliases;
  // Skips the number byte, the name and its terminator: "ip" takes 4 bytes, so "icmp" starts at
  // offset 4.
  cursor += 2 + (unsigned)strlen(entry.p_name);
  return &entry;
}

// Searches with the shared cursor and leaves it after the match, so getprotoent following a search
// for "tcp" returns "egp".
KEST_EXPORT struct protoent *getprotobyname(const char *name) {
  struct protoent *p;
  setprotoent(0);
  while ((p = getprotoent()) && strcmp(name, p->p_name)) {}
  return p;
}

KEST_EXPORT struct protoent *getprotobynumber(int number) {
  struct protoent *p;
  setprotoent(0);
  while ((p = getprotoent()) && p->p_proto != number) {}
  return p;
}

}
