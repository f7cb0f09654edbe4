/* Lookups against a real DNS server and the test's /etc/hosts (set up by resolver.sh): every
 * getaddrinfo flag, result order, search list, CNAME chains, TCP after truncation, the gethostby*
 * and getservby* families, getnameinfo round trips and the traditional resolver calls. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <errno.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

/* Only differences between two calls matter. The nanoseconds are cut to whole milliseconds: 2 s
   and 345678901 ns give 2345. */
static long now_ms(void) {
  struct timespec t;
  syscall(SYS_clock_gettime, 1, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* The addresses (and for services the socket types) of a result as one text:
 * "10.0.0.1/s,10.0.0.1/d,...". */
static int lookup(const char *host, const char *service, int family, int type, int flags, char *out, size_t size,
                  char *canonical) {
  struct addrinfo hints, *res;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = family;
  hints.ai_socktype = type;
  hints.ai_flags = flags;
  int r = getaddrinfo(host, service, &hints, &res);
  *out = 0;
  /* Both texts are emptied before the error return, so a failed lookup can't leave the previous
     result in a reused buffer. */
  if (canonical) *canonical = 0;
  if (r) return r;
  /* n is the write position and also decides whether a comma is due. snprintf returns the length
     it wanted, so the caller's buffer must hold the whole text. */
  size_t n = 0;
  for (struct addrinfo *p = res; p; p = p->ai_next) {
    char text[INET6_ADDRSTRLEN];
    const void *a = p->ai_family == AF_INET ? (const void *)&((struct sockaddr_in *)p->ai_addr)->sin_addr
                                            : (const void *)&((struct sockaddr_in6 *)p->ai_addr)->sin6_addr;
    inet_ntop(p->ai_family, a, text, sizeof text);
    /* The port sits at the same offset in sockaddr_in and sockaddr_in6, so one cast serves both
       families. */
    int port = ntohs(((struct sockaddr_in *)p->ai_addr)->sin_port);
    /* With a service each entry also shows port and socket type, so the IPv6 wildcard on port 80
       reads ":::80/s". Without one, only addresses are listed. */
    if (service)
      n += (size_t)snprintf(out + n, size - n, "%s%s:%d/%c", n ? "," : "", text, port,
                            p->ai_socktype == SOCK_STREAM ? 's' : p->ai_socktype == SOCK_DGRAM ? 'd' : 'r');
    else
      n += (size_t)snprintf(out + n, size - n, "%s%s", n ? "," : "", text);
    /* Checked on each node, so every successful lookup also tests the address length for its
       family. */
    KT_CHECK_EQ(p->ai_addrlen, p->ai_family == AF_INET ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6));
  }
  /* Only the first node carries the canonical name. It belongs to the list, so it is copied before
     the list is freed. */
  if (canonical && res->ai_canonname) strcpy(canonical, res->ai_canonname);
  freeaddrinfo(res);
  return 0;
}

/* Checks both the return code and the exact text, including the order of the addresses. After a
   failure the text is empty, so an expected address can't match by accident. The trailing
   underscores keep the locals from hiding names used in the arguments. */
#define EXPECT_LOOKUP(host, service, family, type, flags, expected)                          \
  do {                                                                                         \
    char got_[2048];                                                                           \
    int r_ = lookup(host, service, family, type, flags, got_, sizeof got_, 0);                 \
    KT_CHECK_EQ(r_, 0);                                                                        \
    KT_CHECK_STR(got_, expected);                                                              \
  } while (0)

/* Compares the code alone; the text is only scratch space for lookup(). */
#define EXPECT_LOOKUP_ERROR(host, service, family, type, flags, code)                        \
  do {                                                                                         \
    char got_[2048];                                                                           \
    KT_CHECK_EQ(lookup(host, service, family, type, flags, got_, sizeof got_, 0), code);      \
  } while (0)

static void addresses_and_order(void) {
  /* Taken just before the first lookup so that the time limit covers that one alone. Waiting out
     the 1.5 s interval would give at least 1500 ms, above the limit of 1400. */
  long t0 = now_ms();
  /* IPv4 (mapped precedence 35) before a unique-local IPv6 address (3); a global IPv6 one (40)
     before IPv4. */
  EXPECT_LOOKUP("www.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "10.0.0.1,fd00::1");
  /* The dead first server costs nothing: asked one after the other, it would hold the answer back
     for the retry interval of 1.5 s. */
  KT_CHECK(now_ms() - t0 < 1400);
  EXPECT_LOOKUP("dual.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "2001:db8::5,10.0.0.5");
  EXPECT_LOOKUP("www.test", 0, AF_INET, SOCK_STREAM, 0, "10.0.0.1");
  EXPECT_LOOKUP("www.test", 0, AF_INET6, SOCK_STREAM, 0, "fd00::1");
  EXPECT_LOOKUP("v6only.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "fd00::3");
  /* /etc/hosts: file order, aliases, case-sensitive names, comments, the last line without a
     newline, a line whose address does not parse. */
  EXPECT_LOOKUP("multi.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "10.9.0.5,10.9.0.6");
  EXPECT_LOOKUP("hosts-two.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "10.9.0.2,fd00::9:2");
  EXPECT_LOOKUP("hosts-two.test", 0, AF_INET6, SOCK_STREAM, 0, "fd00::9:2");
  /* One letter differs in case from the entry found on the next line, and that is enough to miss
     it. */
  EXPECT_LOOKUP_ERROR("Mixed.case.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  EXPECT_LOOKUP("Mixed.Case.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "10.9.0.3");
  EXPECT_LOOKUP_ERROR("commented.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  /* An unterminated last line is not accepted as an entry, so the name stays unknown. */
  EXPECT_LOOKUP_ERROR("last-line.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  EXPECT_LOOKUP_ERROR("broken.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  /* The hosts file's IPv4-only name asked for IPv6: no data. */
  EXPECT_LOOKUP_ERROR("hosts-one.test", 0, AF_INET6, SOCK_STREAM, 0, EAI_NODATA);
  /* TCP after a truncated UDP answer: 40 addresses. */
  char big[2048];
  /* Forty addresses of at most 9 characters plus commas need about 400 bytes, well within the
     buffer. */
  KT_CHECK_EQ(lookup("big.test", 0, AF_INET, SOCK_STREAM, 0, big, sizeof big, 0), 0);
  int commas = 0;
  for (char *p = big; *p; ++p) commas += *p == ',';
  /* 40 addresses are joined by 39 commas, so a lost or repeated record changes the count. */
  KT_CHECK_EQ(commas, 39);
  KT_CHECK(kt_starts_with(big, "10.1.0."));
  /* Looked for anywhere in the text, since the order of the 40 records is not fixed here. */
  KT_CHECK(kt_contains(big, "10.1.0.40"));
}

/* The canonical name can come from three places: the end of a CNAME chain, the main name of a
   hosts entry, or the full name that the search list produced. The buffers are reused throughout,
   which works because lookup() clears them first. */
static void canonical_names_and_search(void) {
  char got[512], canonical[256];
  KT_CHECK_EQ(lookup("alias1.test", 0, AF_INET, SOCK_STREAM, AI_CANONNAME, got, sizeof got, canonical), 0);
  KT_CHECK_STR(got, "10.0.0.1");
  KT_CHECK_STR(canonical, "www.test");
  /* The lookup uses an alias from the hosts file, but the canonical name must be the entry's main
     name. */
  KT_CHECK_EQ(lookup("hosts-alias", 0, AF_INET, SOCK_STREAM, AI_CANONNAME, got, sizeof got, canonical), 0);
  KT_CHECK_STR(got, "10.9.0.1");
  KT_CHECK_STR(canonical, "hosts-one.test");
  /* A single-label name is tried with the search domain first. */
  KT_CHECK_EQ(lookup("onlysub", 0, AF_INET, SOCK_STREAM, AI_CANONNAME, got, sizeof got, canonical), 0);
  KT_CHECK_STR(got, "10.0.0.4");
  /* The name that matched is reported, "onlysub" joined with "sub.test", not the short name that
     was asked for. */
  KT_CHECK_STR(canonical, "onlysub.sub.test");
  /* A name ending in a dot is never searched; a name with enough dots is asked as given. */
  EXPECT_LOOKUP_ERROR("onlysub.", 0, AF_INET, SOCK_STREAM, 0, EAI_NONAME);
  /* The final dot stops the search but must not appear in the canonical name. */
  KT_CHECK_EQ(lookup("www.test.", 0, AF_INET, SOCK_STREAM, AI_CANONNAME, got, sizeof got, canonical), 0);
  KT_CHECK_STR(canonical, "www.test");
  /* An empty label between two dots makes the name invalid. */
  EXPECT_LOOKUP_ERROR("www..test", 0, AF_INET, SOCK_STREAM, 0, EAI_NONAME);
  EXPECT_LOOKUP_ERROR("missing.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  /* The name exists, as the MX query in traditional_resolver() shows, but has no address. That is
     EAI_NODATA, whereas an unknown name gives EAI_NONAME. */
  EXPECT_LOOKUP_ERROR("mx.test", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NODATA);
  EXPECT_LOOKUP_ERROR("v6only.test", 0, AF_INET, SOCK_STREAM, 0, EAI_NODATA);
  char name[300];
  /* A single label of 255 characters is far over the DNS limit of 63, so the name must be refused
     and not sent or cut short. */
  memset(name, 'a', 255);
  name[255] = 0;
  EXPECT_LOOKUP_ERROR(name, 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  /* An empty host string is a bad name. Only a null host stands for loopback or the wildcard. */
  EXPECT_LOOKUP_ERROR("", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
}

static void flags(void) {
  /* Numeric hosts. */
  EXPECT_LOOKUP("10.1", 0, AF_UNSPEC, SOCK_STREAM, AI_NUMERICHOST, "10.0.0.1");
  /* The same name resolves without the flag; AI_NUMERICHOST rules out any lookup by name. */
  EXPECT_LOOKUP_ERROR("www.test", 0, AF_UNSPEC, SOCK_STREAM, AI_NUMERICHOST, EAI_NONAME);
  /* An IPv4 literal is a valid host without an IPv6 form, hence no data. The next call turns the
     same literal into a mapped address. */
  EXPECT_LOOKUP_ERROR("1.2.3.4", 0, AF_INET6, SOCK_STREAM, 0, EAI_NODATA);
  EXPECT_LOOKUP("1.2.3.4", 0, AF_INET6, SOCK_STREAM, AI_V4MAPPED, "::ffff:1.2.3.4");
  /* The scope is parsed but doesn't show in the text, because lookup() formats only the address
     bytes. */
  EXPECT_LOOKUP("fe80::1%lo", 0, AF_INET6, SOCK_STREAM, 0, "fe80::1");
  EXPECT_LOOKUP("2001:db8::1%7", 0, AF_INET6, SOCK_STREAM, 0, "2001:db8::1");
  /* An interface name as scope is accepted for the link-local address above but not for this
     global one, which takes only a number. */
  EXPECT_LOOKUP_ERROR("2001:db8::1%lo", 0, AF_UNSPEC, SOCK_STREAM, 0, EAI_NONAME);
  /* V4MAPPED: mapped IPv4 only when there is no IPv6 answer, unless ALL. */
  EXPECT_LOOKUP("v4only.test", 0, AF_INET6, SOCK_STREAM, AI_V4MAPPED, "::ffff:10.0.0.2");
  EXPECT_LOOKUP("www.test", 0, AF_INET6, SOCK_STREAM, AI_V4MAPPED, "fd00::1");
  /* The mapped address keeps the IPv4 precedence of 35 and so sorts ahead of fd00::1 with 3. */
  EXPECT_LOOKUP("www.test", 0, AF_INET6, SOCK_STREAM, AI_V4MAPPED | AI_ALL, "::ffff:10.0.0.1,fd00::1");
  /* Mapping applies only to AF_INET6 requests; here both flags have no effect. */
  EXPECT_LOOKUP("www.test", 0, AF_INET, SOCK_STREAM, AI_V4MAPPED | AI_ALL, "10.0.0.1");
  /* Both families are configured here. */
  EXPECT_LOOKUP("www.test", 0, AF_UNSPEC, SOCK_STREAM, AI_ADDRCONFIG, "10.0.0.1,fd00::1");
  /* No host: loopback, or with AI_PASSIVE the wildcard, each as stream then datagram. */
  EXPECT_LOOKUP(0, "80", AF_UNSPEC, 0, 0, "::1:80/s,::1:80/d,127.0.0.1:80/s,127.0.0.1:80/d");
  /* The IPv4 wildcard shares scope and label with the source the kernel picks for it, :: does not. */
  EXPECT_LOOKUP(0, "80", AF_UNSPEC, 0, AI_PASSIVE, "0.0.0.0:80/s,0.0.0.0:80/d,:::80/s,:::80/d");
  EXPECT_LOOKUP(0, "80", AF_INET, SOCK_DGRAM, 0, "127.0.0.1:80/d");
  /* Services from /etc/services, numeric services and their errors. */
  EXPECT_LOOKUP("10.0.0.1", "http", AF_UNSPEC, 0, 0, "10.0.0.1:80/s");
  /* With no socket type given, there is one entry for each protocol the service is listed under:
     http above has only TCP, domain has both. */
  EXPECT_LOOKUP("10.0.0.1", "domain", AF_UNSPEC, 0, 0, "10.0.0.1:53/s,10.0.0.1:53/d");
  EXPECT_LOOKUP("10.0.0.1", "domain", AF_UNSPEC, SOCK_DGRAM, 0, "10.0.0.1:53/d");
  EXPECT_LOOKUP("10.0.0.1", "www", AF_UNSPEC, SOCK_STREAM, 0, "10.0.0.1:80/s");
  /* Port 0 is a valid number and must not be taken for a missing service. */
  EXPECT_LOOKUP("10.0.0.1", "0", AF_UNSPEC, SOCK_STREAM, 0, "10.0.0.1:0/s");
  /* Raw sockets have no ports, so they work without a service, while the same type with "80" below
     is an error. */
  EXPECT_LOOKUP("10.0.0.1", 0, AF_UNSPEC, SOCK_RAW, 0, "10.0.0.1");
  /* A service name under AI_NUMERICSERV gives EAI_NONAME, not the EAI_SERVICE of an unknown
     service. */
  EXPECT_LOOKUP_ERROR("10.0.0.1", "http", AF_UNSPEC, 0, AI_NUMERICSERV, EAI_NONAME);
  /* The first value that no longer fits a 16-bit port. */
  EXPECT_LOOKUP_ERROR("10.0.0.1", "65536", AF_UNSPEC, 0, 0, EAI_SERVICE);
  EXPECT_LOOKUP_ERROR("10.0.0.1", "", AF_UNSPEC, 0, 0, EAI_SERVICE);
  EXPECT_LOOKUP_ERROR("10.0.0.1", "no-such-service", AF_UNSPEC, 0, 0, EAI_SERVICE);
  EXPECT_LOOKUP_ERROR("10.0.0.1", "80", AF_UNSPEC, SOCK_RAW, 0, EAI_SERVICE);
  /* At least one of host and service must be given. */
  EXPECT_LOOKUP_ERROR(0, 0, AF_UNSPEC, 0, 0, EAI_NONAME);
  EXPECT_LOOKUP_ERROR("10.0.0.1", 0, AF_UNSPEC, 0, 0x40, EAI_BADFLAGS);
  EXPECT_LOOKUP_ERROR("10.0.0.1", 0, AF_UNIX, 0, 0, EAI_FAMILY);
  /* Called directly because lookup() has no parameter for the protocol. A stream socket over UDP
     contradicts itself and must be refused. */
  struct addrinfo hints, *res;
  memset(&hints, 0, sizeof hints);
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_UDP;
  KT_CHECK_EQ(getaddrinfo("10.0.0.1", "80", &hints, &res), EAI_SERVICE);

  /* Freeing in two pieces: the tail from the second node, then the head. */
  KT_CHECK_EQ(getaddrinfo("multi.test", "domain", 0, &res), 0);
  /* Two addresses with a stream and a datagram entry each make four nodes, so the tail freed next
     holds more than one. */
  KT_CHECK(res && res->ai_next && res->ai_next->ai_next);
  freeaddrinfo(res->ai_next);
  /* Read between the two calls to show that the head survives the freeing of its tail. */
  KT_CHECK_EQ(res->ai_family, AF_INET);
  freeaddrinfo(res);
}

/* Runs alone, on a setup without IPv6. The first lookup is the one in flags() that returns both
   families there; here AI_ADDRCONFIG must drop the IPv6 address. */
static void without_ipv6(void) {
  EXPECT_LOOKUP("www.test", 0, AF_UNSPEC, SOCK_STREAM, AI_ADDRCONFIG, "10.0.0.1");
  /* The name has an IPv6 record, but the flag filters it out, so the answer is no data and not an
     unknown name. */
  EXPECT_LOOKUP_ERROR("www.test", 0, AF_INET6, SOCK_STREAM, AI_ADDRCONFIG, EAI_NODATA);
  EXPECT_LOOKUP("dual.test", 0, AF_INET, SOCK_STREAM, AI_ADDRCONFIG, "10.0.0.5");
  /* Without the flag IPv6 answers still come back, after the usable IPv4 ones. */
  EXPECT_LOOKUP("dual.test", 0, AF_UNSPEC, SOCK_STREAM, 0, "10.0.0.5,2001:db8::5");
}

/* The plain functions return storage that the next call may overwrite, so each result is checked
   before another lookup. The _r variants fill the caller's structure and buffer instead. */
static void host_entries(void) {
  struct hostent *h = gethostbyname("alias1.test");
  KT_CHECK(h != 0);
  if (h) {
    KT_CHECK_STR(h->h_name, "www.test");
    /* The alias list starts with the canonical name itself, followed by the name asked for if it
       differs. */
    KT_CHECK_STR(h->h_aliases[0], "www.test");
    KT_CHECK_STR(h->h_aliases[1], "alias1.test");
    KT_CHECK(h->h_aliases[2] == 0);
    KT_CHECK_EQ(h->h_addrtype, AF_INET);
    KT_CHECK_EQ(h->h_length, 4);
    KT_CHECK(!memcmp(h->h_addr_list[0], "\x0a\x00\x00\x01", 4));
    KT_CHECK(h->h_addr_list[1] == 0);
  }
  h = gethostbyname2("www.test", AF_INET6);
  /* h_addr_list holds char, which may be signed; without the cast, 0xfd would be 253 and never
     equal the stored -3. The query is already the canonical name, so there is no second alias. */
  KT_CHECK(h && h->h_length == 16 && h->h_addr_list[0][0] == (char)0xfd && h->h_aliases[1] == 0);
  h = gethostbyname("big.test");
  /* Stays 0 if the lookup failed, and the count below then fails. */
  int n = 0;
  while (h && h->h_addr_list[n]) ++n;
  KT_CHECK_EQ(n, 40);  /* the buffer grew as needed */
  KT_CHECK(gethostbyname("missing.test") == 0);
  /* h_errno holds the reason for the latest failure, so it is read before the next call. */
  KT_CHECK_EQ(h_errno, HOST_NOT_FOUND);
  KT_CHECK(gethostbyname("v6only.test") == 0);
  KT_CHECK_EQ(h_errno, NO_DATA);

  struct hostent he, *result;
  char buf[1024];
  int err = 0;
  /* The _r calls have three outcomes: 0 with a result, ERANGE with a null result when the buffer
     is too small, and 0 with a null result and err set when nothing was found. A return of 0 alone
     therefore doesn't mean success. */
  KT_CHECK_EQ(gethostbyname_r("hosts-one.test", &he, buf, sizeof buf, &result, &err), 0);
  KT_CHECK(result == &he && !strcmp(he.h_name, "hosts-one.test"));
  /* An odd start and only 40 bytes: room for the pointer arrays has to be counted after aligning
     them inside the buffer. */
  KT_CHECK_EQ(gethostbyname_r("hosts-one.test", &he, buf + 1, 40, &result, &err), ERANGE);
  KT_CHECK(result == 0);
  KT_CHECK_EQ(gethostbyname2_r("missing.test", AF_INET, &he, buf, sizeof buf, &result, &err), 0);
  KT_CHECK(result == 0);
  KT_CHECK_EQ(err, HOST_NOT_FOUND);

  /* Raw addresses in network byte order: one known to DNS, one from the hosts file and one without
     a name. */
  unsigned char a4[4] = {10, 0, 0, 1}, hosts4[4] = {10, 9, 0, 1}, none4[4] = {10, 200, 0, 1};
  h = gethostbyaddr(a4, 4, AF_INET);
  KT_CHECK(h && !strcmp(h->h_name, "www.test"));  /* from the server's PTR record */
  h = gethostbyaddr(hosts4, 4, AF_INET);
  KT_CHECK(h && !strcmp(h->h_name, "hosts-one.test"));
  h = gethostbyaddr(none4, 4, AF_INET);
  /* An address without a name still gives an entry, with the address text as its name. */
  KT_CHECK(h && !strcmp(h->h_name, "10.200.0.1"));
  KT_CHECK_EQ(gethostbyaddr_r(a4, 4, AF_INET, &he, buf, 44, &result, &err), ERANGE);
  /* The length must match the family; 5 is wrong for AF_INET, whose addresses have 4 bytes. */
  KT_CHECK_EQ(gethostbyaddr_r(a4, 5, AF_INET, &he, buf, sizeof buf, &result, &err), EINVAL);
  KT_CHECK_EQ(err, NO_RECOVERY);
}

static void names_of_addresses(void) {
  /* Round trips: name -> address -> name. */
  static const char *names[] = {"www.test", "hosts-one.test", "v6only.test", "dual.test"};
  for (unsigned i = 0; i < sizeof names / sizeof *names; ++i) {
    struct addrinfo hints, *res;
    memset(&hints, 0, sizeof hints);
    /* One socket type keeps the list to one node per address. */
    hints.ai_socktype = SOCK_STREAM;
    KT_CHECK_EQ(getaddrinfo(names[i], "http", &hints, &res), 0);
    for (struct addrinfo *p = res; p; p = p->ai_next) {
      char host[NI_MAXHOST], serv[NI_MAXSERV];
      KT_CHECK_EQ(getnameinfo(p->ai_addr, p->ai_addrlen, host, sizeof host, serv, sizeof serv, 0), 0);
      KT_CHECK_STR(host, names[i]);
      KT_CHECK_STR(serv, "http");
    }
    freeaddrinfo(res);
  }
  struct sockaddr_in in;
  memset(&in, 0, sizeof in);
  in.sin_family = AF_INET;
  in.sin_port = htons(53);
  inet_pton(AF_INET, "10.200.0.1", &in.sin_addr);
  char host[NI_MAXHOST], serv[NI_MAXSERV];
  /* NI_DGRAM makes the port lookup use UDP. The address has no name, so the host comes back as
     digits. */
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, host, sizeof host, serv, sizeof serv, NI_DGRAM), 0);
  KT_CHECK_STR(host, "10.200.0.1");
  KT_CHECK_STR(serv, "domain");
  /* NI_NAMEREQD turns that numeric fallback into an error. */
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, host, sizeof host, 0, 0, NI_NAMEREQD), EAI_NONAME);
  in.sin_port = htons(12345);
  inet_pton(AF_INET, "10.0.0.1", &in.sin_addr);
  /* Port 12345 has no service entry, so it is printed as a number although only the host was asked
     for in numeric form. */
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST), 0);
  KT_CHECK_STR(host, "10.0.0.1");
  KT_CHECK_STR(serv, "12345");
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, host, 8, 0, 0, 0), EAI_OVERFLOW);
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, host, 9, 0, 0, 0), 0);
  KT_CHECK_STR(host, "www.test");
  /* "12345" needs 6 bytes with its terminator. A null host skips the name part. */
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in, 0, 0, serv, 5, 0), EAI_OVERFLOW);
  /* One byte short of a full sockaddr_in counts as a family error. */
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in, sizeof in - 1, host, sizeof host, 0, 0, 0), EAI_FAMILY);

  struct sockaddr_in6 in6;
  memset(&in6, 0, sizeof in6);
  in6.sin6_family = AF_INET6;
  inet_pton(AF_INET6, "fe80::1", &in6.sin6_addr);
  in6.sin6_scope_id = if_nametoindex("lo");
  char expected[64];
  /* Built at run time from the actual index; %% prints one percent sign, so index 1 gives
     "fe80::1%1". */
  snprintf(expected, sizeof expected, "fe80::1%%%u", in6.sin6_scope_id);
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in6, sizeof in6, host, sizeof host, 0, 0, 0), 0);
  KT_CHECK_STR(host, "fe80::1%lo");
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in6, sizeof in6, host, sizeof host, 0, 0, NI_NUMERICSCOPE), 0);
  KT_CHECK_STR(host, expected);
  /* A mapped address is looked up as the IPv4 address inside it, which gives the name of 10.0.0.1.
     With NI_NUMERICHOST the mapped form is kept. */
  inet_pton(AF_INET6, "::ffff:10.0.0.1", &in6.sin6_addr);
  /* Clears the loopback index left from the link-local checks. */
  in6.sin6_scope_id = 0;
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in6, sizeof in6, host, sizeof host, 0, 0, 0), 0);
  KT_CHECK_STR(host, "www.test");
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&in6, sizeof in6, host, sizeof host, 0, 0, NI_NUMERICHOST), 0);
  KT_CHECK_STR(host, "::ffff:10.0.0.1");
}

static void services(void) {
  struct servent *s = getservbyname("http", "tcp");
  /* s_port is in network byte order, so the expected number goes through htons. */
  KT_CHECK(s && s->s_port == htons(80) && !strcmp(s->s_proto, "tcp") && !strcmp(s->s_name, "http"));
  s = getservbyname("domain", "udp");
  KT_CHECK(s && s->s_port == htons(53) && !strcmp(s->s_proto, "udp"));
  /* "www" is an alias of http, and a null protocol accepts any. */
  s = getservbyname("www", 0);
  KT_CHECK(s && s->s_port == htons(80));
  /* Digits are not a service name here, although getaddrinfo accepts them. */
  KT_CHECK(getservbyname("80", "tcp") == 0);
  KT_CHECK(getservbyname("http", "sctp") == 0);
  s = getservbyport(htons(80), "tcp");
  KT_CHECK(s && !strcmp(s->s_name, "http"));
  s = getservbyport(htons(53), 0);
  /* Port 53 is listed for both protocols; without a preference the TCP entry comes first. */
  KT_CHECK(s && !strcmp(s->s_name, "domain") && !strcmp(s->s_proto, "tcp"));
  KT_CHECK(getservbyport(htons(12345), 0) == 0);
  struct servent se, *result;
  char buf[64];
  KT_CHECK_EQ(getservbyport_r(htons(80), "tcp", &se, buf, 8, &result), ERANGE);
  /* An unsupported protocol is an error of its own in the reentrant call, not merely an entry that
     wasn't found. */
  KT_CHECK_EQ(getservbyport_r(htons(80), "icmp", &se, buf, sizeof buf, &result), EINVAL);
  KT_CHECK_EQ(getservbyname_r("http", "tcp", &se, buf, sizeof buf, &result), 0);
  KT_CHECK(result == &se);
}

static void traditional_resolver(void) {
  unsigned char answer[4096];
  int r = res_query("txt.test", C_IN, T_TXT, answer, sizeof answer);
  /* A DNS header alone is 12 bytes, so a useful answer must be longer. */
  KT_CHECK(r > 12);
  ns_msg h;
  ns_rr rr;
  /* The parsed message and its records point into answer, so they are used up before the next
     query overwrites it. */
  KT_CHECK_EQ(ns_initparse(answer, r, &h), 0);
  KT_CHECK_EQ(ns_msg_count(h, ns_s_an), 1);
  KT_CHECK_EQ(ns_parserr(&h, ns_s_an, 0, &rr), 0);
  KT_CHECK_EQ(ns_rr_type(rr), ns_t_txt);
  /* TXT data starts with a length byte, octal 13 for the 11 characters of "hello world", making 12
     in total. */
  KT_CHECK(ns_rr_rdlen(rr) == 12 && !memcmp(ns_rr_rdata(rr), "\013hello world", 12));

  r = res_query("mx.test", C_IN, T_MX, answer, sizeof answer);
  KT_CHECK(r > 12);
  KT_CHECK_EQ(ns_initparse(answer, r, &h), 0);
  KT_CHECK_EQ(ns_parserr(&h, ns_s_an, 0, &rr), 0);
  KT_CHECK_EQ(ns_get16(ns_rr_rdata(rr)), 10);
  char exchange[256];
  /* MX data is a 2-byte preference followed by the host name, hence the + 2. The name may be
     compressed into offsets from the start of the message, so dn_expand needs the whole answer and
     its end. */
  KT_CHECK(dn_expand(answer, answer + r, ns_rr_rdata(rr) + 2, exchange, sizeof exchange) > 0);
  KT_CHECK_STR(exchange, "mail.test");

  KT_CHECK_EQ(res_query("missing.test", C_IN, T_A, answer, sizeof answer), -1);
  KT_CHECK_EQ(h_errno, HOST_NOT_FOUND);
  KT_CHECK_EQ(res_query("mx.test", C_IN, T_A, answer, sizeof answer), -1);
  KT_CHECK_EQ(h_errno, NO_DATA);
  /* res_search applies no search list; res_querydomain joins the parts. */
  KT_CHECK_EQ(res_search("onlysub", C_IN, T_A, answer, sizeof answer), -1);
  /* The same short name that just failed is found once its domain is given. */
  KT_CHECK(res_querydomain("onlysub", "sub.test", C_IN, T_A, answer, sizeof answer) > 12);

  /* An answer above 512 bytes comes over TCP; a short buffer gets the start and the full length. */
  r = res_query("bigtxt.test", C_IN, T_TXT, answer, sizeof answer);
  KT_CHECK(r > 600);
  /* This bit of the header marks a truncated message; it must be clear in the final answer. */
  KT_CHECK_EQ(answer[2] & 0x02, 0);
  unsigned char small[100];
  int s = res_query("bigtxt.test", C_IN, T_TXT, small, sizeof small);
  /* The return value is the full answer length even though only 100 bytes could be stored. */
  KT_CHECK_EQ(s, r);
  /* The first two bytes are the query ID, which may differ between the two queries; 100 - 2 = 98
     bytes remain to compare. */
  KT_CHECK(!memcmp(small + 2, answer + 2, 98));

  unsigned char q[300];
  /* Builds the query without sending it, so that its ID can be compared with that of the reply. */
  int n = res_mkquery(QUERY, "www.test", C_IN, T_A, 0, 0, 0, q, sizeof q);
  r = res_send(q, n, answer, sizeof answer);
  /* The reply repeats the question and adds an answer record, so it is longer than the query. */
  KT_CHECK(r > n);
  KT_CHECK(answer[0] == q[0] && answer[1] == q[1]);
}

/* The "no-ipv6" argument selects the one group that expects a host without IPv6. The other groups
   expect both families, so the two sets never run in the same process. */
int main(int argc, char **argv) {
  if (argc > 1 && !strcmp(argv[1], "no-ipv6")) {
    without_ipv6();
    return kt_finish();
  }
  addresses_and_order();
  canonical_names_and_search();
  flags();
  host_entries();
  names_of_addresses();
  services();
  traditional_resolver();
  return kt_finish();
}
