/* Name lookup and address conversion, kest against the peer: getaddrinfo of a name from /etc/hosts,
 * of a name the local DNS server answers and of a numeric address; inet_pton and inet_ntop;
 * gethostbyname_r of the hosts-file name. Run by bench/network/run inside a network namespace with
 * the benchmark's own /etc/hosts, /etc/resolv.conf and DNS server.
 *   network_lookup [JOB [COUNT]]   JOB: all (default) or one of the names below; with COUNT the
 *                                  job runs COUNT times between two marker writes on stderr (for
 *                                  counting its system calls) and prints nothing. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include "bench.h"

static int failures;

static void gai(const char *host) {
  struct addrinfo hints, *res;
  memset(&hints, 0, sizeof hints);
  hints.ai_socktype = SOCK_STREAM;
  if (getaddrinfo(host, "80", &hints, &res)) {
    failures++;
    return;
  }
  BENCH_KEEP(res);
  freeaddrinfo(res);
}

static void gai_hosts(void) { gai("bench-hosts.test"); }
static void gai_dns(void) { gai("bench-dns.test"); }
static void gai_numeric(void) { gai("192.0.2.44"); }

static void pton(void) {
  unsigned char a[16];
  failures += inet_pton(AF_INET6, "2001:db8:85a3::8a2e:370:7334", a) != 1;
  failures += inet_pton(AF_INET, "198.51.100.17", a) != 1;
  BENCH_KEEP(a[0]);
}

static void ntop(void) {
  static const unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0x85, 0xa3, 0, 0, 0, 0, 0x8a, 0x2e, 0x03, 0x70, 0x73, 0x34};
  static const unsigned char v4[4] = {198, 51, 100, 17};
  char out[INET6_ADDRSTRLEN];
  failures += !inet_ntop(AF_INET6, v6, out, sizeof out);
  failures += !inet_ntop(AF_INET, v4, out, sizeof out);
  BENCH_KEEP(out[0]);
}

static void ghbn_r(void) {
  struct hostent h, *result;
  char buf[1024];
  int err;
  if (gethostbyname_r("bench-hosts.test", &h, buf, sizeof buf, &result, &err) || !result) failures++;
  BENCH_KEEP(result);
}

static const struct {
  const char *name, *label;
  void (*fn)(void);
  unsigned long count;
} jobs[] = {
    {"gai_hosts", "getaddrinfo /etc/hosts name", gai_hosts, 300},
    {"gai_dns", "getaddrinfo DNS name (A+AAAA)", gai_dns, 300},
    {"gai_numeric", "getaddrinfo numeric address", gai_numeric, 20000},
    {"pton", "inet_pton IPv6 + IPv4", pton, 200000},
    {"ntop", "inet_ntop IPv6 + IPv4", ntop, 200000},
    {"ghbn_r", "gethostbyname_r /etc/hosts name", ghbn_r, 300},
};

int main(int argc, char **argv) {
  const char *only = argc > 1 ? argv[1] : "all";
  for (unsigned j = 0; j < sizeof jobs / sizeof *jobs; ++j) {
    if (strcmp(only, "all") && strcmp(only, jobs[j].name)) continue;
    if (argc > 2) {
      unsigned long n = strtoul(argv[2], 0, 10);
      jobs[j].fn(); /* warm: first-use set-up stays outside the count */
      syscall(SYS_write, 2, "#start\n", 7);
      for (unsigned long i = 0; i < n; ++i) jobs[j].fn();
      syscall(SYS_write, 2, "#stop\n", 6);
      continue;
    }
    jobs[j].fn();
    unsigned long t0 = bench_now_ns();
    for (unsigned long i = 0; i < jobs[j].count; ++i) jobs[j].fn();
    bench_report(jobs[j].label, bench_now_ns() - t0, jobs[j].count);
  }
  if (failures) {
    bench_puts("lookup failures\n");
    return 1;
  }
  return 0;
}
