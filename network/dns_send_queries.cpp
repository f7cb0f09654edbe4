// The resolver's transport: every query to every configured server at once over one UDP socket,
// the first acceptable answer for each query, retries at a fixed interval, and TCP for a query
// whose answer came back truncated. Nothing outlives the call.
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include "network/network.h"
#include "runtime/cancellable_syscall.h"
#include "thread/thread.h"

namespace kest {

namespace {

// Sends a batch of DNS queries and collects one answer per query in the caller's buffers. Setup
// opens and binds a UDP socket with cancellation disabled, then registers close_sockets before
// cancellation is restored. The main loop resends unanswered queries, polls, drains UDP replies
// and advances the TCP exchanges. answer_lengths doubles as the state of each query: 0 is waiting,
// a positive value is answered, -1 has moved to TCP. Slot i of the poll set belongs to query i's
// TCP socket, and the slot after the last query holds the UDP socket.
constexpr int dns_port = 53;
constexpr int max_queries = 8;

union server_address {
  struct sockaddr sa;
  struct sockaddr_in in;
  struct sockaddr_in6 in6;
};

// State of one query's TCP exchange. Both counters include the two-byte length prefix, so received
// == 2 means the prefix is complete and no answer byte has arrived.
struct tcp_exchange {
  int server;
  int sent;      // bytes of prefix and query sent
  int received;  // bytes of prefix and answer received
  u8 out[2 + dns_query_buffer_bytes];
  u8 prefix[2];
};

struct open_sockets {
  struct pollfd *set;
  int count;
  int udp;
};

// Cleanup handler, run on cancellation and at the normal end. A TCP slot with fd -1 is unused or
// already closed and is skipped.
void close_sockets(void *p) {
  open_sockets *s = static_cast<open_sockets *>(p);
  for (int i = 0; i < s->count; ++i)
    if (s->set[i].fd >= 0) raw_syscall(SYS_close, s->set[i].fd);
  raw_syscall(SYS_close, s->udp);
}

// The port and, for IPv6, the scope must match too. Mapped IPv4 servers are compared as IPv6, the
// form in which the socket reports their replies.
bool same_server(const server_address &a, const server_address &b) {
  if (a.sa.sa_family != b.sa.sa_family) return false;
  if (a.sa.sa_family == AF_INET)
    return a.in.sin_port == b.in.sin_port && a.in.sin_addr.s_addr == b.in.sin_addr.s_addr;
  return a.in6.sin6_port == b.in6.sin6_port && a.in6.sin6_scope_id == b.in6.sin6_scope_id &&
         !__builtin_memcmp(&a.in6.sin6_addr, &b.in6.sin6_addr, 16);
}

u8 fold(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

// The reply carries the query's ID and asks the query's one question (names compared without
// regard to ASCII case).
bool answers_query(const u8 *reply, int length, const u8 *query, int query_length) {
  // The length check comes first, so the ID bytes and the question loop stay within the reply.
  if (length < query_length || reply[0] != query[0] || reply[1] != query[1]) return false;
  if (get16(reply + 4) != 1) return false;
  for (int i = dns_header_bytes; i < query_length; ++i)
    if (fold(reply[i]) != fold(query[i])) return false;
  return true;
}

// Code 0 is success and 3 says the name does not exist; both settle a query.
bool acceptable_code(const u8 *m) { return response_code(m) == 0 || response_code(m) == 3; }

// Returns a negative error code on failure; otherwise 2 s and 345678901 ns give 2345.
long clock_millis(int clock) {
  struct timespec ts;
  long r = raw_syscall(SYS_clock_gettime, clock, &ts);
  if (r < 0) return r;
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

long monotonic_millis() {
  long t = clock_millis(clock_monotonic);
  return t == -ENOSYS ? clock_millis(clock_realtime) : t;
}

unsigned query_id_now() {
  struct timespec ts = {};
  raw_syscall(SYS_clock_gettime, clock_realtime, &ts);
  unsigned long ns = (unsigned long)ts.tv_nsec;
  // Folds the upper bits of the nanoseconds into the low 16: 0x20001 gives 0x20001 + 2 = 0x20003,
  // so the ID is 3.
  return unsigned((ns + (ns >> 16)) & 0xffff);
}

int dns_send_queries(int nq, const u8 *const *queries, const int *query_lengths, u8 *const *answers,
                     int *answer_lengths, int answer_size, const resolver_conf *conf) {
  if (nq <= 0 || nq > max_queries) return -1;
  long total = long(conf->timeout) * 1000;
  // With no attempts configured the queries are still sent once.
  long interval = total / (conf->attempts ? conf->attempts : 1);
  // Stays disabled until the cleanup handler is registered; a cancellation before that would leak
  // the socket.
  u8 old_state = exchange_cancel_state(cancel_disabled);

  int servers = int(conf->ns_count);
  server_address ns[max_name_servers] = {};
  bool any_v6 = false, any_v4 = false;
  for (int j = 0; j < servers; ++j) {
    const resolved_address &a = conf->ns[j];
    if (a.family == AF_INET6) {
      any_v6 = true;
      ns[j].in6.sin6_family = AF_INET6;
      ns[j].in6.sin6_port = htons(dns_port);
      __builtin_memcpy(&ns[j].in6.sin6_addr, a.addr, 16);
      ns[j].in6.sin6_scope_id = a.scope_id;
    } else {
      any_v4 = true;
      ns[j].in.sin_family = AF_INET;
      ns[j].in.sin_port = htons(dns_port);
      __builtin_memcpy(&ns[j].in.sin_addr, a.addr, 4);
    }
  }
  int family = any_v6 ? AF_INET6 : AF_INET;
  long fd = raw_syscall(SYS_socket, family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // Without IPv6 support, an IPv4 socket still serves the IPv4 servers; the IPv6 ones are then
  // marked unreachable.
  if (fd == -EAFNOSUPPORT && family == AF_INET6 && any_v4) {
    family = AF_INET;
    fd = raw_syscall(SYS_socket, family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  }
  if (fd < 0) {
    exchange_cancel_state(old_state);
    return -1;
  }
  socklen_t address_length = sizeof(struct sockaddr_in);
  bool reachable[max_name_servers];
  for (int j = 0; j < servers; ++j) reachable[j] = family == AF_INET6 || ns[j].sa.sa_family == AF_INET;
  if (family == AF_INET6) {
    int off = 0;
    // Clearing V6ONLY lets the one IPv6 socket also talk to IPv4 servers through mapped addresses.
    raw_syscall(SYS_setsockopt, fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    for (int j = 0; j < servers; ++j) {
      if (ns[j].sa.sa_family != AF_INET) continue;
      struct sockaddr_in6 mapped = {};
      mapped.sin6_family = AF_INET6;
      mapped.sin6_port = ns[j].in.sin_port;
      mapped.sin6_addr.s6_addr[10] = 0xff;
      mapped.sin6_addr.s6_addr[11] = 0xff;
      __builtin_memcpy(&mapped.sin6_addr.s6_addr[12], &ns[j].in.sin_addr, 4);
      ns[j].in6 = mapped;
    }
    address_length = sizeof(struct sockaddr_in6);
  }
  server_address wildcard = {};
  wildcard.sa.sa_family = sa_family_t(family);
  // The address and port are zero, so the kernel picks a free local port.
  if (raw_syscall(SYS_bind, fd, &wildcard, address_length) < 0) {
    raw_syscall(SYS_close, fd);
    exchange_cancel_state(old_state);
    return -1;
  }

  struct pollfd set[max_queries + 1];
  tcp_exchange tcp[max_queries];
  // ppoll ignores entries with a negative fd, so idle TCP slots cost nothing.
  for (int i = 0; i < nq; ++i) set[i] = {-1, 0, 0};
  set[nq] = {int(fd), POLLIN, 0};
  open_sockets sockets = {set, nq, int(fd)};
  cleanup_record cleanup;
  push_cleanup(&cleanup, close_sockets, &sockets);
  exchange_cancel_state(old_state);
  for (int i = 0; i < nq; ++i) answer_lengths[i] = 0;

  // Setting t_sent one interval back makes the first pass of the loop send at once.
  long t0 = monotonic_millis(), t_sent = t0 - interval, t = t0;
  int next = 0, retry_budget = 0;
  bool failed = false;
  auto send_udp = [&](int i, int j) {
    if (reachable[j])
      cancellable(SYS_sendto, fd, queries[i], query_lengths[i], MSG_NOSIGNAL, &ns[j], address_length);
  };

  while (t - t0 < total && !failed) {
    bool all = true;
    for (int i = 0; i < nq; ++i) all = all && answer_lengths[i] > 0;
    if (all) break;
    if (t - t_sent >= interval) {
      // Only queries at 0 are resent; one that has moved to TCP is left alone.
      for (int i = 0; i < nq; ++i)
        if (answer_lengths[i] == 0)
          for (int j = 0; j < servers; ++j) send_udp(i, j);
      // Limits the immediate resends after server failures, and is refilled on each round.
      retry_budget = 2 * nq;
      t_sent = t;
    }
    // Time left until the next round: 2500 ms becomes 2 s and 500000000 ns.
    long wait = t_sent + interval - t;
    struct timespec ts = {wait / 1000, wait % 1000 * 1000000};
    long ready = cancellable(SYS_ppoll, set, nq + 1, &ts, 0, 0);
    if (ready <= 0) {
      t = monotonic_millis();
      continue;
    }

    // UDP answers, each received into the buffer of the first query still without one.
    if (set[nq].revents) {
      // The socket is nonblocking, so this drains the queued datagrams until recvmsg fails or no
      // query is left waiting for UDP.
      while (next < nq) {
        server_address from;
        struct iovec iov = {answers[next], usize(answer_size)};
        struct msghdr mh = {};
        mh.msg_name = &from;
        mh.msg_namelen = sizeof from;
        mh.msg_iov = &iov;
        mh.msg_iovlen = 1;
        long r = cancellable(SYS_recvmsg, fd, &mh, 0);
        if (r < 0) break;
        const u8 *reply = answers[next];
        if (r < 4) continue;
        int j = 0;
        while (j < servers && !same_server(from, ns[j])) ++j;
        if (j == servers) continue;
        // Queries before next already have a nonzero length, so the search can start there.
        int i = next;
        while (i < nq && !answers_query(reply, int(r), queries[i], query_lengths[i])) ++i;
        if (i == nq || answer_lengths[i]) continue;
        // Code 2 is a server failure: ask that server again while the budget lasts, otherwise wait
        // for the next round.
        if (response_code(reply) == 2) {
          if (retry_budget > 0) {
            --retry_budget;
            send_udp(i, j);
          }
          continue;
        }
        if (!acceptable_code(reply)) continue;
        answer_lengths[i] = int(r);
        // The reply already sits in its own buffer, so next moves past every settled query.
        // Otherwise it is copied out and answers[next] is reused: if query 1 is answered first,
        // next stays 0, and the answer to query 0 then takes it to 2.
        if (i == next) {
          while (next < nq && answer_lengths[next]) ++next;
          if (next == nq) set[nq].events = 0;
        } else {
          __builtin_memcpy(answers[i], reply, usize(r));
        }
        // Bit 0x02 of the third byte is the DNS truncation flag; MSG_TRUNC means the datagram was
        // larger than the buffer.
        if (!(reply[2] & 0x02) && !(mh.msg_flags & MSG_TRUNC)) continue;
        // Truncated: ask the same server again over TCP.
        answer_lengths[i] = -1;
        // The length of -1 stops UDP resends and makes later UDP replies to this query count as
        // duplicates.
        tcp_exchange &x = tcp[i];
        x.server = j;
        x.sent = 0;
        x.received = 0;
        // Over TCP a DNS message is preceded by its length in two bytes.
        put16(x.out, unsigned(query_lengths[i]));
        __builtin_memcpy(x.out + 2, queries[i], usize(query_lengths[i]));
        int total_out = 2 + query_lengths[i];
        // Keeps cancellation off until the new socket is either in the poll set or closed.
        cancellation_off no_cancel;
        long s = raw_syscall(SYS_socket, family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0) continue;
        set[i] = {int(s), POLLOUT, 0};
        int on = 1;
        long c = raw_syscall(SYS_setsockopt, s, IPPROTO_TCP, TCP_FASTOPEN_CONNECT, &on, sizeof on);
        if (c == 0) {
          // With fast open, sendmsg also starts the connection and may carry the query with it.
          // EINPROGRESS leaves the sending to the POLLOUT step; another error falls through to a
          // plain connect.
          struct iovec out = {x.out, usize(total_out)};
          struct msghdr m = {};
          m.msg_name = &ns[j];
          m.msg_namelen = address_length;
          m.msg_iov = &out;
          m.msg_iovlen = 1;
          c = raw_syscall(SYS_sendmsg, s, &m, MSG_FASTOPEN | MSG_NOSIGNAL);
          if (c >= 0) {
            x.sent = int(c);
            if (x.sent == total_out) set[i].events = POLLIN;
            continue;
          }
          if (c == -EINPROGRESS) continue;
        }
        c = raw_syscall(SYS_connect, s, &ns[j], address_length);
        if (c < 0 && c != -EINPROGRESS) {
          raw_syscall(SYS_close, s);
          set[i] = {-1, 0, 0};
        }
      }
    }

    for (int i = 0; i < nq && !failed; ++i) {
      if (set[i].fd < 0 || !set[i].revents) continue;
      tcp_exchange &x = tcp[i];
      int total_out = 2 + query_lengths[i];
      // A slot waits for POLLOUT until the whole query is sent, then for POLLIN. A failed
      // connection shows up here as a send error and ends the loop for all queries.
      if (set[i].events & POLLOUT) {
        long r = cancellable(SYS_sendto, set[i].fd, x.out + x.sent, total_out - x.sent, MSG_NOSIGNAL, 0, 0);
        if (r < 0) {
          failed = true;
          break;
        }
        x.sent += int(r);
        if (x.sent == total_out) set[i].events = POLLIN;
        continue;
      }
      struct iovec iov[2];
      int n = 0;
      // One read can fill the rest of the prefix and then the answer. With 1 byte received, the
      // missing prefix byte comes first and the answer starts at offset 0; with 100 received,
      // reading resumes at answer offset 98.
      if (x.received < 2) iov[n++] = {x.prefix + x.received, usize(2 - x.received)};
      int got = x.received < 2 ? 0 : x.received - 2;
      iov[n++] = {answers[i] + got, usize(answer_size - got)};
      struct msghdr mh = {};
      mh.msg_iov = iov;
      mh.msg_iovlen = n;
      long r = cancellable(SYS_recvmsg, set[i].fd, &mh, 0);
      if (r <= 0) {
        failed = true;
        break;
      }
      x.received += int(r);
      if (x.received < 2) continue;
      int declared = int(get16(x.prefix));
      // A DNS header alone takes 12 bytes.
      if (declared < 13) {
        failed = true;
        break;
      }
      got = x.received - 2;
      // Reading stops at the declared length or at a full buffer, whichever comes first.
      if (got < declared && got < answer_size) continue;
      if (!acceptable_code(answers[i]) || !answers_query(answers[i], got, queries[i], query_lengths[i])) {
        failed = true;
        break;
      }
      // This can exceed answer_size, in which case the buffer holds only the first part of the
      // message.
      answer_lengths[i] = declared;
      raw_syscall(SYS_close, set[i].fd);
      set[i] = {-1, 0, 0};
    }
    t = monotonic_millis();
  }

  // Passing true runs close_sockets, which closes the UDP socket and any TCP socket still open.
  pop_cleanup(&cleanup, true);
  // Unfinished TCP exchanges are reported like unanswered queries, with length 0.
  for (int i = 0; i < nq; ++i)
    if (answer_lengths[i] < 0) answer_lengths[i] = 0;
  return 0;
}

}  // namespace kest
