/* The resolver against a hostile server (see hostile.sh): replies with wrong IDs, from the wrong
 * address, for another question, too short, with bad response codes, compression loops, counts and
 * lengths beyond the message, truncated replies and broken TCP answers, and silence measured
 * against the configured timeout and attempts. Nothing it sends may crash the caller or be taken
 * for an answer; a valid answer after bad ones is still accepted. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <resolv.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

static int udp_server, udp_wrong, tcp_server;
static volatile int queries_seen;

static long now_ms(void) {
  struct timespec t;
  syscall(SYS_clock_gettime, 1, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static int bound_socket(const char *ip, int type) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(53);
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (bind(fd, (struct sockaddr *)&a, sizeof a) < 0) {
    kt_write(2, "hostile: cannot bind port 53\n");
    _exit(1);
  }
  if (type == SOCK_STREAM) listen(fd, 4);
  return fd;
}

/* ---- building replies ---- */

struct reply {
  unsigned char m[8192];
  int n;
};

/* Header and question of the query, flags of a recursive answer. */
static void start_reply(struct reply *r, const unsigned char *q, int qend, int rcode) {
  memcpy(r->m, q, (size_t)qend);
  r->m[2] = 0x81;
  r->m[3] = (unsigned char)(0x80 | rcode);
  memset(r->m + 6, 0, 6);
  r->n = qend;
}

static void add_record(struct reply *r, int type, const unsigned char *data, int length, int declared) {
  unsigned char *p = r->m + r->n;
  p[0] = 0xc0, p[1] = 12, p[2] = 0, p[3] = (unsigned char)type, p[4] = 0, p[5] = 1;
  p[6] = 0, p[7] = 0, p[8] = 0, p[9] = 60, p[10] = (unsigned char)(declared >> 8), p[11] = (unsigned char)declared;
  memcpy(p + 12, data, (size_t)length);
  r->n += 12 + length;
  int an = (r->m[6] << 8 | r->m[7]) + 1;
  r->m[6] = (unsigned char)(an >> 8);
  r->m[7] = (unsigned char)an;
}

static void add_a(struct reply *r, int a, int b, int c, int d) {
  unsigned char ip[4] = {(unsigned char)a, (unsigned char)b, (unsigned char)c, (unsigned char)d};
  add_record(r, 1, ip, 4, 4);
}

/* The first label of the question and the end of the question section. */
static int read_question(const unsigned char *q, int n, char *label) {
  if (n < 17 || q[12] == 0 || q[12] > 63 || 13 + q[12] > n) return -1;
  memcpy(label, q + 13, q[12]);
  label[q[12]] = 0;
  int i = 12;
  while (i < n && q[i]) i += q[i] + 1;
  if (i + 5 > n) return -1;
  /* ... "\7in-addr\4arpa" and the root label, then type and class. */
  if (i + 5 >= 30 && !memcmp(q + i - 13, "\x07in-addr\x04\x61rpa", 13)) strcpy(label, "reverse");
  return i + 5;
}

static void send_udp(int fd, const struct sockaddr_in *to, const void *m, int n) {
  sendto(fd, m, (size_t)n, 0, (const struct sockaddr *)to, sizeof *to);
}

static int truncated_scenario(const char *label) {
  return !strcmp(label, "trunc") || !strcmp(label, "tcpshort") || !strcmp(label, "tcplong") ||
         !strcmp(label, "tcpbig");
}

static void answer_udp(const unsigned char *q, int n, const struct sockaddr_in *from) {
  char label[64];
  int qend = read_question(q, n, label);
  if (qend < 0) return;
  int seen = ++queries_seen;
  struct reply r, bad;
  start_reply(&r, q, qend, 0);
  add_a(&r, 1, 1, 1, 1);
  start_reply(&bad, q, qend, 0);
  add_a(&bad, 6, 6, 6, 6);
  if (!strcmp(label, "good")) {
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "wrongid")) {
    bad.m[0] ^= 0x55;
    send_udp(udp_server, from, bad.m, bad.n);
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "wrongsrc")) {
    send_udp(udp_wrong, from, bad.m, bad.n);
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "wrongq")) {
    bad.m[13] ^= 0x01;
    send_udp(udp_server, from, bad.m, bad.n);
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "servfail")) {
    /* Server failure first: the resolver asks the same server again at once. */
    if (seen % 2) {
      start_reply(&bad, q, qend, 2);
      send_udp(udp_server, from, bad.m, bad.n);
    } else {
      send_udp(udp_server, from, r.m, r.n);
    }
  } else if (!strcmp(label, "late")) {
    /* Several bad replies, then the answer. */
    send_udp(udp_server, from, "\x12", 1);
    send_udp(udp_server, from, bad.m, 11);
    bad.m[1] ^= 1;
    send_udp(udp_server, from, bad.m, bad.n);
    bad.m[1] ^= 1;
    send_udp(udp_wrong, from, bad.m, bad.n);
    struct reply refused;
    start_reply(&refused, q, qend, 5);
    send_udp(udp_server, from, refused.m, refused.n);
    bad.m[qend - 1] ^= 2; /* another class */
    send_udp(udp_server, from, bad.m, bad.n);
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "loop")) {
    /* A CNAME whose target points at itself, an A record owned by a looping name. */
    start_reply(&r, q, qend, 0);
    unsigned char self[2] = {0xc0, 0};
    self[1] = (unsigned char)(r.n + 12);
    add_record(&r, 5, self, 2, 2);
    int owner = r.n;
    add_a(&r, 1, 1, 1, 1);
    r.m[owner] = 0xc0;
    r.m[owner + 1] = (unsigned char)owner;
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "counts")) {
    r.m[6] = 0xff, r.m[7] = 0xff;
    r.m[10] = 0xff, r.m[11] = 0xff;
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "rdlen")) {
    r.m[r.n - 6] = 0xff, r.m[r.n - 5] = 0xff;
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "alen")) {
    start_reply(&r, q, qend, 0);
    add_record(&r, 1, (const unsigned char *)"\1\2\3\4\5", 5, 5);
    send_udp(udp_server, from, r.m, r.n);
  } else if (!strcmp(label, "reverse")) {
    /* A PTR record whose name loops. */
    start_reply(&r, q, qend, 0);
    unsigned char self[2] = {0xc0, 0};
    self[1] = (unsigned char)(r.n + 12);
    add_record(&r, 12, self, 2, 2);
    send_udp(udp_server, from, r.m, r.n);
  } else if (truncated_scenario(label)) {
    start_reply(&r, q, qend, 0);
    r.m[2] |= 0x02;
    send_udp(udp_server, from, r.m, r.n);
  }
  /* "silent": nothing. */
}

static void read_all(int fd, unsigned char *p, int n) {
  while (n > 0) {
    ssize_t r = recv(fd, p, (size_t)n, 0);
    if (r <= 0) return;
    p += r;
    n -= (int)r;
  }
}

static void answer_tcp(int c) {
  unsigned char prefix[2], q[512];
  read_all(c, prefix, 2);
  int n = prefix[0] << 8 | prefix[1];
  if (n > (int)sizeof q) n = sizeof q;
  read_all(c, q, n);
  char label[64];
  int qend = read_question(q, n, label);
  static struct reply r;
  if (qend < 0) return;
  start_reply(&r, q, qend, 0);
  int declared;
  if (!strcmp(label, "tcpbig")) {
    while (r.n < 6000 - 16) add_a(&r, 10, 2, (r.n >> 8) & 255, r.n & 255);
    declared = r.n;
  } else {
    for (int i = 1; i <= 30; ++i) add_a(&r, 10, 3, 0, i);
    declared = r.n;
  }
  if (!strcmp(label, "tcpshort")) declared = 5;
  if (!strcmp(label, "tcplong")) {
    declared = 4000;
    r.n = 100;
  }
  unsigned char out[8194];
  out[0] = (unsigned char)(declared >> 8);
  out[1] = (unsigned char)declared;
  memcpy(out + 2, r.m, (size_t)r.n);
  send(c, out, (size_t)r.n + 2, MSG_NOSIGNAL);
}

static void *responder(void *arg) {
  (void)arg;
  for (;;) {
    struct pollfd p[2] = {{udp_server, POLLIN, 0}, {tcp_server, POLLIN, 0}};
    if (poll(p, 2, -1) <= 0) continue;
    if (p[0].revents) {
      unsigned char q[512];
      struct sockaddr_in from;
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(udp_server, q, sizeof q, 0, (struct sockaddr *)&from, &len);
      if (n > 0) answer_udp(q, (int)n, &from);
    }
    if (p[1].revents) {
      int c = accept(tcp_server, 0, 0);
      if (c >= 0) {
        answer_tcp(c);
        close(c);
      }
    }
  }
  return 0;
}

/* ---- the checks ---- */

static volatile int lookup_cleanup_ran;
static void note_lookup_cleanup(void *arg) { lookup_cleanup_ran = (int)(long)arg; }

static void *silent_lookup(void *arg) {
  struct addrinfo *res;
  (void)arg;
  pthread_cleanup_push(note_lookup_cleanup, (void *)1L);
  getaddrinfo("silent.hostile.test", "80", 0, &res);
  pthread_cleanup_pop(0);
  return 0;
}

static int lookup(const char *host, char *out, size_t size) {
  struct addrinfo hints, *res;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  int r = getaddrinfo(host, 0, &hints, &res);
  *out = 0;
  if (r) return r;
  size_t n = 0;
  int count = 0;
  for (struct addrinfo *p = res; p; p = p->ai_next) {
    ++count;
    if (n + 20 < size) {
      char text[16];
      inet_ntop(AF_INET, &((struct sockaddr_in *)p->ai_addr)->sin_addr, text, sizeof text);
      n += (size_t)snprintf(out + n, size - n, "%s%s", n ? "," : "", text);
    }
  }
  freeaddrinfo(res);
  return count;
}

#define EXPECT_ANSWER(host, expected)                \
  do {                                                \
    char got_[4096];                                  \
    KT_CHECK_EQ(lookup(host, got_, sizeof got_), 1); \
    KT_CHECK_STR(got_, expected);                     \
  } while (0)

int main(int argc, char **argv) {
  udp_server = bound_socket("127.0.0.2", SOCK_DGRAM);
  udp_wrong = bound_socket("127.0.0.3", SOCK_DGRAM);
  tcp_server = bound_socket("127.0.0.2", SOCK_STREAM);
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, 0, responder, 0), 0);
  char got[4096];
  if (argc > 1 && !strcmp(argv[1], "attempts3")) {
    /* attempts:3 timeout:1: the query goes out three times, a third of a second apart. */
    long t0 = now_ms();
    KT_CHECK_EQ(lookup("silent.hostile.test", got, sizeof got), EAI_AGAIN);
    long elapsed = now_ms() - t0;
    KT_CHECK(elapsed >= 950 && elapsed < 2500);
    KT_CHECK_EQ(queries_seen, 3);
    return kt_finish();
  }

  EXPECT_ANSWER("good.hostile.test", "1.1.1.1");
  queries_seen = 0;
  EXPECT_ANSWER("wrongid.hostile.test", "1.1.1.1");
  EXPECT_ANSWER("wrongsrc.hostile.test", "1.1.1.1");
  EXPECT_ANSWER("wrongq.hostile.test", "1.1.1.1");
  EXPECT_ANSWER("late.hostile.test", "1.1.1.1");
  EXPECT_ANSWER("servfail.hostile.test", "1.1.1.1");
  /* None of these waited for a retry (the server failure is asked again at once): the good answer
     was taken as soon as it came. */
  KT_CHECK_EQ(queries_seen, 6);

  /* Malformed answers: no crash, no address from outside the message. */
  EXPECT_ANSWER("loop.hostile.test", "1.1.1.1");
  EXPECT_ANSWER("counts.hostile.test", "1.1.1.1");
  KT_CHECK_EQ(lookup("rdlen.hostile.test", got, sizeof got), EAI_NODATA);
  KT_CHECK_EQ(lookup("alen.hostile.test", got, sizeof got), EAI_NODATA);
  struct hostent *h = gethostbyname("loop.hostile.test");
  KT_CHECK(h && !strcmp(h->h_name, "loop.hostile.test"));

  /* Truncation: the full answer over TCP; broken TCP answers end the exchange. */
  KT_CHECK_EQ(lookup("trunc.hostile.test", got, sizeof got), 30);
  KT_CHECK(kt_starts_with(got, "10.3.0.1,10.3.0.2,"));
  KT_CHECK_EQ(lookup("tcpbig.hostile.test", got, sizeof got), 48);
  queries_seen = 0;
  KT_CHECK_EQ(lookup("tcpshort.hostile.test", got, sizeof got), EAI_AGAIN);
  KT_CHECK_EQ(lookup("tcplong.hostile.test", got, sizeof got), EAI_AGAIN);
  KT_CHECK_EQ(queries_seen, 2);  /* ended at once, without waiting for the timeout */
  unsigned char answer[8192];
  int r = res_query("tcpbig.hostile.test", C_IN, T_A, answer, sizeof answer);
  KT_CHECK(r > 5900);
  r = res_query("tcpbig.hostile.test", C_IN, T_A, answer, 600);
  KT_CHECK(r > 5900);  /* the full length, of which 600 bytes were stored */

  /* A PTR answer whose name loops: the numeric form. */
  queries_seen = 0;
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "10.66.0.1", &a.sin_addr);
  char host[NI_MAXHOST];
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&a, sizeof a, host, sizeof host, 0, 0, 0), 0);
  KT_CHECK_STR(host, "10.66.0.1");
  KT_CHECK_EQ(getnameinfo((struct sockaddr *)&a, sizeof a, host, sizeof host, 0, 0, NI_NAMEREQD), EAI_NONAME);
  KT_CHECK_EQ(queries_seen, 2);  /* both were answered */

  /* Silence: timeout 1 s with 2 attempts is one query sent twice, 500 ms apart, then failure. */
  queries_seen = 0;
  long t0 = now_ms();
  KT_CHECK_EQ(lookup("silent.hostile.test", got, sizeof got), EAI_AGAIN);
  long elapsed = now_ms() - t0;
  KT_CHECK(elapsed >= 950 && elapsed < 2500);
  KT_CHECK_EQ(queries_seen, 2);
  queries_seen = 0;
  t0 = now_ms();
  KT_CHECK_EQ(res_query("silent.hostile.test", C_IN, T_TXT, answer, sizeof answer), -1);
  KT_CHECK_EQ(h_errno, TRY_AGAIN);
  elapsed = now_ms() - t0;
  KT_CHECK(elapsed >= 950 && elapsed < 2500);
  KT_CHECK_EQ(queries_seen, 2);

  /* A lookup cancelled while it waits for the server: its sockets are closed on the way out. */
  int lowest = dup(0);
  close(lowest);
  queries_seen = 0;
  pthread_t waiter;
  KT_CHECK_EQ(pthread_create(&waiter, 0, silent_lookup, 0), 0);
  while (queries_seen < 2) sched_yield();  /* both the A and the AAAA query are out */
  KT_CHECK_EQ(pthread_cancel(waiter), 0);
  void *result = 0;
  KT_CHECK_EQ(pthread_join(waiter, &result), 0);
  KT_CHECK(result == PTHREAD_CANCELED);
  KT_CHECK_EQ(lookup_cleanup_ran, 1);
  int after = dup(0);
  KT_CHECK_EQ(after, lowest);
  close(after);
  return kt_finish();
}
