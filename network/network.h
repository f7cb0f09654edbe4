// Private declarations of the networking subsystem: the address record shared by the resolver and
// the lookups, the resolver configuration, the pure cores (address text, DNS messages, destination
// ordering) and the system glue between them.
//
// The cores use no public header and make no system call, so they also compile for the host
// (KEST_HOST_TEST) where they are unit-tested and fuzzed.
#pragma once

#include "support/types.h"

struct msghdr;

namespace kest {

// Family numbers as the socket interface defines them.
inline constexpr int family_inet = 2;
inline constexpr int family_inet6 = 10;

// ---- address text (pure, network/address_text.cpp) ----

// Dotted quad of exactly four decimal parts (inet_pton's rules).
bool parse_ipv4_strict(const char *text, u8 out[4]);
// One to four parts in decimal, octal or hexadecimal (inet_aton's rules).
bool parse_ipv4_loose(const char *text, u8 out[4]);
bool parse_ipv6(const char *text, u8 out[16]);
// Write the text and its terminator; the results need at most 16 and 46 bytes. Return the length.
usize format_ipv4(const u8 in[4], char *out);
usize format_ipv6(const u8 in[16], char *out);
// Decimal text of v with its terminator; returns the length.
usize format_decimal(u64 v, char *out);

inline bool is_link_local_v6(const u8 *a) { return a[0] == 0xfe && (a[1] & 0xc0) == 0x80; }
inline bool is_link_local_multicast_v6(const u8 *a) { return a[0] == 0xff && (a[1] & 0x0f) == 2; }
inline bool is_v4_mapped(const u8 *a) {
  for (int i = 0; i < 10; ++i)
    if (a[i]) return false;
  return a[10] == 0xff && a[11] == 0xff;
}
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ---- resolver records ----

struct resolved_address {
  int family;
  u32 scope_id;
  u8 addr[16];
  int sort_key;
};

inline constexpr unsigned max_name_servers = 3;

struct resolver_conf {
  resolved_address ns[max_name_servers];
  unsigned ns_count;
  unsigned attempts;
  unsigned ndots;
  unsigned timeout;
};

// EAI_ codes used inside the subsystem (the public values of <netdb.h>).
inline constexpr int eai_badflags = -1;
inline constexpr int eai_noname = -2;
inline constexpr int eai_again = -3;
inline constexpr int eai_fail = -4;
inline constexpr int eai_nodata = -5;
inline constexpr int eai_family = -6;
inline constexpr int eai_service = -8;
inline constexpr int eai_memory = -10;
inline constexpr int eai_system = -11;
inline constexpr int eai_overflow = -12;

// 1 and *out filled for a numeric literal, 0 for other text, eai_nodata for a literal of the other
// family than a non-zero `family`, eai_noname for a bad scope suffix. The interface lookup of a
// scope name goes through `index_of` (if_nametoindex in the library).
int parse_numeric_address_with(resolved_address *out, const char *text, int family,
                               unsigned (*index_of)(const char *));
int parse_numeric_address(resolved_address *out, const char *text, int family);

// Applies one line of the configuration file (without its newline) to conf and search; the
// server count is conf->ns_count. Pure apart from the scope-name lookup.
void apply_resolver_conf_line(resolver_conf *conf, const char *line, char *search, usize search_size,
                              unsigned (*index_of)(const char *));
void default_resolver_conf(resolver_conf *conf);
int read_resolver_conf(resolver_conf *conf, char *search, usize search_size);

// ---- DNS messages (pure, network/dns_message.cpp) ----

inline constexpr int dns_header_bytes = 12;
inline constexpr int dns_udp_answer_bytes = 512;
inline constexpr int dns_query_buffer_bytes = 280;

inline unsigned get16(const u8 *p) { return unsigned(p[0]) << 8 | p[1]; }
inline void put16(u8 *p, unsigned v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}
inline int response_code(const u8 *message) { return message[3] & 0x0f; }

// The query message without its ID (bytes 0..1 are left 0); the length or -1.
int build_query(int op, const char *name, int cls, int type, u8 *buf, int buflen);
// dn_expand, dn_skipname, dn_comp.
int expand_name(const u8 *msg, const u8 *eom, const u8 *src, char *dst, int space);
int skip_name(const u8 *s, const u8 *end);
int compress_name(const char *src, u8 *dst, int space, u8 **dnptrs, u8 **lastdnptr);

using answer_callback = int (*)(void *context, int rr_type, const u8 *rdata, int rdlength, const u8 *message,
                                int length);
int dns_parse_answers(const u8 *message, int length, answer_callback callback, void *context);

// The parse handle and record, laid out as the public ns_msg and ns_rr. Failures return the
// negated error number (EMSGSIZE, ENODEV).
struct dns_parse_handle {
  const u8 *msg, *eom;
  u16 id, flags, counts[4];
  const u8 *sections[4];
  int section;
  int rrnum;
  const u8 *msg_ptr;
};
struct dns_record {
  char name[1025];
  u16 type;
  u16 rr_class;
  u32 ttl;
  u16 rdlength;
  const u8 *rdata;
};
int dns_init_parse(const u8 *msg, int length, dns_parse_handle *handle);
int dns_skip_records(const u8 *ptr, const u8 *eom, int section, int count);
int dns_parse_record(dns_parse_handle *handle, int section, int rrnum, dns_record *rr);

// ---- transport (network/dns_send_queries.cpp) ----

long monotonic_millis();
int dns_send_queries(int nq, const u8 *const *queries, const int *query_lengths, u8 *const *answers,
                     int *answer_lengths, int answer_size, const resolver_conf *conf);
// The query ID from the real-time clock.
unsigned query_id_now();

// ---- destination ordering (pure, network/address_order.cpp) ----

// The key of one destination: `usable` when a socket could be connected to it, `source` the local
// address the routing table chose (null when unknown). Both in IPv6 form; `position` is the index in the gathered list.
int destination_sort_key(const u8 dest[16], bool usable, const u8 *source, int position);
void map_to_v6(const resolved_address &a, u8 out[16]);
// Sorts by descending key with qsort (the keys are all different, so the order is unique).
void sort_by_key(resolved_address *a, int n);

// ---- host and service lookup ----

inline constexpr int max_addresses = 48;
inline constexpr int max_services = 2;
inline constexpr usize canonical_name_bytes = 256;

struct service_entry {
  u16 port;
  u8 protocol;
  u8 socket_type;
};

int lookup_services(service_entry out[max_services], const char *name, int protocol, int socket_type,
                    int flags);
int lookup_host(resolved_address out[max_addresses], char canonical[canonical_name_bytes], const char *name,
                int family, int flags);
bool is_valid_hostname(const char *text);

// ---- socket glue ----

inline constexpr unsigned max_sendmmsg_count = 1024;
inline constexpr usize max_control_bytes = 1056;
long send_message(int fd, const struct msghdr *msg, int flags);

// Disables cancellation for a scope.
class cancellation_off {
 public:
  cancellation_off();
  ~cancellation_off();
  cancellation_off(const cancellation_off &) = delete;
  cancellation_off &operator=(const cancellation_off &) = delete;

 private:
  int old_;
};

// Routing netlink (network/netlink.cpp). The kernel's records and message types.
struct netlink_header {
  u32 length;
  u16 type;
  u16 flags;
  u32 sequence;
  u32 port;
};
struct link_message {  // after the header of a new-link message
  u8 family;
  u8 pad;
  u16 hardware_type;
  i32 index;
  u32 flags;
  u32 change;
};
struct address_message {  // after the header of a new-address message
  u8 family;
  u8 prefix_length;
  u8 flags;
  u8 scope;
  u32 index;
};
struct netlink_attribute {
  u16 length;
  u16 type;
};
inline constexpr u16 netlink_done = 3, netlink_error = 2;
inline constexpr u16 rtm_newlink = 16, rtm_getlink = 18, rtm_newaddr = 20, rtm_getaddr = 22;
inline constexpr u16 link_attr_address = 1, link_attr_broadcast = 2, link_attr_name = 3, link_attr_stats = 7;
inline constexpr u16 addr_attr_address = 1, addr_attr_local = 2, addr_attr_label = 3, addr_attr_broadcast = 4;
inline constexpr usize netlink_align(usize n) { return (n + 3) & ~usize(3); }

// Walks the attributes that follow a message body of `body` bytes; stops at the first one whose
// length does not fit the message.
template <typename F> void for_each_attribute(const netlink_header *h, usize body, F f) {
  usize offset = netlink_align(sizeof(netlink_header) + body);
  const u8 *base = reinterpret_cast<const u8 *>(h);
  while (offset + sizeof(netlink_attribute) <= h->length) {
    const netlink_attribute *a = reinterpret_cast<const netlink_attribute *>(base + offset);
    if (a->length < sizeof(netlink_attribute) || a->length > h->length - offset) break;
    f(a->type, base + offset + sizeof(netlink_attribute), usize(a->length - sizeof(netlink_attribute)));
    offset += netlink_align(a->length);
  }
}

using netlink_callback = int (*)(void *context, const netlink_header *message);
int netlink_links_and_addresses(int link_family, int address_family, netlink_callback callback, void *context);

}  // namespace kest
