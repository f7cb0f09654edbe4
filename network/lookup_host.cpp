// Host names to addresses: numeric literals, "/etc/hosts", then DNS with the search list; the
// IPv4-mapped forms and the destination ordering of the result.
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>

#include "network/network.h"
#include "runtime/syscall.h"
#include "stdio/stream.h"

namespace kest {

namespace {

// Resolves a host name to a list of addresses and a canonical name. lookup_host tries a numeric
// literal, the hosts file and DNS in turn, moving on while a step returns 0; a positive value is
// the number of addresses and a negative one an error that ends the lookup. dns_search_lookup
// picks the names to ask for, dns_lookup sends the queries, and take_record collects the answers.
// Mapping to IPv6 and sorting come last, on the finished list.
constexpr int dns_answer_bytes = 4800;
constexpr int type_a = 1, type_cname = 5, type_aaaa = 28, class_in = 1;

int hosts_file_lookup(resolved_address *out, char *canonical, const char *name, int family) {
  usize l = strlen(name);
  FILE record;
  unsigned char buffer[1032];
  FILE *f = open_stream_on_buffer("/etc/hosts", &record, buffer, sizeof buffer);
  // A file that is absent or unreadable counts as having no match, so the lookup goes on to DNS.
  if (!f) return errno == ENOENT || errno == ENOTDIR || errno == EACCES ? 0 : eai_system;
  int count = 0, wrong_family = 0;
  bool have_canonical = false;
  char line[512];
  while (count < max_addresses && fgets(line, sizeof line, f)) {
    // A comment is cut to a newline, so that the last name before it is still followed by white
    // space for the word test below.
    char *p = strchr(line, '#');
    if (p) {
      *p++ = '\n';
      *p = 0;
    }
    // The name as a whole word after the address (the newline counts as white space).
    for (p = line + 1; (p = strstr(p, name)) && (!is_space(p[-1]) || !is_space(p[l])); ++p) {}
    if (!p) continue;
    for (p = line; *p && !is_space(*p); ++p) {}
    *p++ = 0;
    int r = parse_numeric_address(&out[count], line, family);
    if (r == 0) continue;
    // A negative result is a valid address of another family. It is remembered so that a name
    // listed just for that family ends with eai_nodata instead of going on to DNS.
    if (r == 1)
      ++count;
    else
      wrong_family = eai_nodata;
    // The first valid name found on a matching line becomes the canonical one; later lines add
    // addresses alone.
    if (have_canonical) continue;
    while (is_space(*p)) ++p;
    char *z = p;
    while (*z && !is_space(*z)) ++z;
    *z = 0;
    if (is_valid_hostname(p)) {
      have_canonical = true;
      memcpy(canonical, p, usize(z - p) + 1);
    }
  }
  fclose(f);
  return count ? count : wrong_family;
}

// Carries the output of dns_lookup through the record callback. rr_type is the type asked for in
// the answer being parsed.
struct answer_context {
  resolved_address *out;
  char *canonical;
  int count;
  int rr_type;
};

// Stores an address record of the wanted type, or takes the target of a CNAME as the canonical
// name, so the last link of a chain is the one that stays. Returns -1 for an address of the wrong
// length.
int take_record(void *c, int rr_type, const u8 *data, int length, const u8 *message, int message_length) {
  answer_context *ctx = static_cast<answer_context *>(c);
  if (rr_type == type_cname) {
    char name[canonical_name_bytes];
    if (expand_name(message, message + message_length, data, name, sizeof name) > 0 && is_valid_hostname(name))
      strcpy(ctx->canonical, name);
    return 0;
  }
  if (ctx->count >= max_addresses || rr_type != ctx->rr_type) return 0;
  int want = rr_type == type_a ? 4 : 16;
  if (length != want) return -1;
  resolved_address &a = ctx->out[ctx->count++];
  a = {};
  a.family = rr_type == type_a ? AF_INET : AF_INET6;
  memcpy(a.addr, data, usize(want));
  return 0;
}

// Asks for A, AAAA or both at once. Returns the number of addresses, 0 if the name does not exist,
// or a negative error. qname may be the canonical buffer itself, since the queries are built
// before any record can overwrite it.
int dns_lookup(resolved_address *out, char *canonical, const char *qname, int family, const resolver_conf *conf) {
  u8 query[2][dns_query_buffer_bytes];
  u8 answer[2][dns_answer_bytes];
  int types[2], query_lengths[2], answer_lengths[2] = {};
  int nq = 0;
  if (family != AF_INET6) types[nq++] = type_a;
  if (family != AF_INET) types[nq++] = type_aaaa;
  for (int i = 0; i < nq; ++i) {
    query_lengths[i] = build_query(0, qname, class_in, types[i], query[i], sizeof query[i]);
    if (query_lengths[i] < 0) return 0;
    put16(query[i], query_id_now());
    query[i][3] = 0;  // no authentic-data request
  }
  // The two queries need different ids so that their answers can be told apart; a change in the
  // first byte is enough.
  if (nq == 2 && query[1][0] == query[0][0]) ++query[1][0];
  const u8 *queries[2] = {query[0], query[1]};
  u8 *answers[2] = {answer[0], answer[1]};
  if (dns_send_queries(nq, queries, query_lengths, answers, answer_lengths, dns_answer_bytes, conf) < 0)
    return eai_system;
  for (int i = 0; i < nq; ++i) {
    // Fewer than 4 bytes do not reach the response code. Code 2 is a server failure, which may
    // pass.
    if (answer_lengths[i] < 4 || response_code(answer[i]) == 2) return eai_again;
    // Code 3 says that the name does not exist, and 0 lets the search list go on to its next
    // domain.
    if (response_code(answer[i]) == 3) return 0;
    if (response_code(answer[i])) return eai_fail;
  }
  answer_context ctx = {out, canonical, 0, 0};
  // Goes backwards, so that with both types the IPv6 addresses enter the list first.
  for (int i = nq - 1; i >= 0; --i) {
    ctx.rr_type = types[i];
    int length = answer_lengths[i] < dns_answer_bytes ? answer_lengths[i] : dns_answer_bytes;
    dns_parse_answers(answer[i], length, take_record, &ctx);
  }
  // The name exists but has no address of this type; a nonzero value stops the search here.
  return ctx.count ? ctx.count : eai_nodata;
}

int dns_search_lookup(resolved_address *out, char *canonical, const char *name, int family) {
  resolver_conf conf;
  char search[256];
  if (read_resolver_conf(&conf, search, sizeof search) < 0) return -1;
  usize l = strnlen(name, 255);
  unsigned dots = 0;
  for (usize i = 0; i < l; ++i) dots += name[i] == '.';
  // Enough dots, or a final one, mark the name as complete and empty the search list.
  if (dots >= conf.ndots || (l && name[l - 1] == '.')) *search = 0;
  if (l && name[l - 1] == '.') --l;
  // One final dot has been removed above, so another one here means an empty label.
  if (!l || name[l - 1] == '.') return eai_noname;
  memcpy(canonical, name, l);
  canonical[l] = '.';
  for (const char *p = search; *p;) {
    while (is_space(*p)) ++p;
    const char *z = p;
    while (*z && !is_space(*z)) ++z;
    usize wl = usize(z - p);
    // Keeps name, dot and domain within 255 characters; a domain that would be too long is
    // skipped.
    if (wl && wl < 255 - l) {
      memcpy(canonical + l + 1, p, wl);
      canonical[l + 1 + wl] = 0;
      int r = dns_lookup(out, canonical, canonical, family, &conf);
      if (r) return r;
    }
    p = z;
  }
  // Cuts off the last domain tried, so the canonical name is the bare one again.
  canonical[l] = 0;
  return dns_lookup(out, canonical, name, family, &conf);
}

union socket_address {
  struct sockaddr sa;
  struct sockaddr_in in;
  struct sockaddr_in6 in6;
};

// Gives each address a key that depends on whether it can be reached and from which source
// address, then sorts by it. Connecting a UDP socket sends nothing but makes the kernel choose a
// route and a source, which getsockname then reads.
void sort_destinations(resolved_address *out, int n) {
  cancellation_off no_cancel;
  for (int i = 0; i < n; ++i) {
    u8 dest[16], source[16];
    map_to_v6(out[i], dest);
    socket_address to = {};
    socklen_t length;
    if (out[i].family == AF_INET6) {
      to.in6.sin6_family = AF_INET6;
      to.in6.sin6_port = htons(65535);
      memcpy(&to.in6.sin6_addr, out[i].addr, 16);
      to.in6.sin6_scope_id = out[i].scope_id;
      length = sizeof to.in6;
    } else {
      to.in.sin_family = AF_INET;
      to.in.sin_port = htons(65535);
      memcpy(&to.in.sin_addr, out[i].addr, 4);
      length = sizeof to.in;
    }
    bool usable = false, have_source = false;
    long fd = raw_syscall(SYS_socket, out[i].family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd >= 0) {
      if (raw_syscall(SYS_connect, fd, &to, length) == 0) {
        usable = true;
        socket_address from = {};
        socklen_t from_length = sizeof from;
        if (raw_syscall(SYS_getsockname, fd, &from, &from_length) == 0) {
          resolved_address s = {};
          s.family = from.sa.sa_family;
          if (s.family == AF_INET6)
            memcpy(s.addr, &from.in6.sin6_addr, 16);
          else
            memcpy(s.addr, &from.in.sin_addr, 4);
          map_to_v6(s, source);
          have_source = true;
        }
      }
      raw_syscall(SYS_close, fd);
    }
    // An address without a socket or a route still gets a key, with usable false and no source.
    out[i].sort_key = destination_sort_key(dest, usable, have_source ? source : nullptr, i);
  }
  sort_by_key(out, n);
}

}  // namespace

int lookup_host(resolved_address out[max_addresses], char canonical[canonical_name_bytes], const char *name,
                int family, int flags) {
  *canonical = 0;
  if (name) {
    usize l = strnlen(name, 255);
    // Names of 1 to 254 characters pass; strnlen stops at 255, which is enough to detect a longer
    // one.
    if (l < 1 || l > 254) return eai_noname;
    memcpy(canonical, name, l + 1);
  }
  // Mapping has a meaning for IPv6 requests alone. There the lookup is widened to both families,
  // and the IPv4 results are converted at the end.
  if (flags & AI_V4MAPPED) {
    if (family == AF_INET6)
      family = AF_UNSPEC;
    else
      flags &= ~AI_V4MAPPED;
  }
  int n = 0;
  if (!name) {
    bool passive = flags & AI_PASSIVE;
    if (family != AF_INET6) {
      out[n] = {};
      out[n].family = AF_INET;
      if (!passive) out[n].addr[0] = 127, out[n].addr[3] = 1;
      ++n;
    }
    if (family != AF_INET) {
      out[n] = {};
      out[n].family = AF_INET6;
      if (!passive) out[n].addr[15] = 1;
      ++n;
    }
  } else {
    n = parse_numeric_address(out, name, family);
    if (n == 0 && (flags & AI_NUMERICHOST)) return eai_noname;
    if (n == 0) n = hosts_file_lookup(out, canonical, name, family);
    if (n == 0) n = dns_search_lookup(out, canonical, name, family);
    if (n < 0) return n;
    if (n == 0) return eai_noname;
  }
  if (flags & AI_V4MAPPED) {
    bool any_v6 = false;
    for (int i = 0; i < n; ++i) any_v6 = any_v6 || out[i].family == AF_INET6;
    // Without AI_ALL mapped addresses are a substitute, so one real IPv6 address is enough to drop
    // the IPv4 ones.
    if (!(flags & AI_ALL) && any_v6) {
      int k = 0;
      for (int i = 0; i < n; ++i)
        if (out[i].family == AF_INET6) out[k++] = out[i];
      n = k;
    }
    for (int i = 0; i < n; ++i) {
      if (out[i].family != AF_INET) continue;
      u8 mapped[16];
      map_to_v6(out[i], mapped);
      memcpy(out[i].addr, mapped, 16);
      out[i].family = AF_INET6;
    }
  }
  // Checked after the mapping, since mapped addresses count as IPv6 and take part in the sort.
  bool all_v4 = true;
  for (int i = 0; i < n; ++i) all_v4 = all_v4 && out[i].family == AF_INET;
  if (n >= 2 && family != AF_INET && !all_v4) sort_destinations(out, n);
  return n;
}

}  // namespace kest
