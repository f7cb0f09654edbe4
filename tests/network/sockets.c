/* Sockets on loopback: TCP, UDP and Unix-domain connections, descriptor passing, the multi-message
 * calls, the type flags, poll/select/pselect/ppoll, and accept and recv cancelled in a blocked
 * thread. */
// test: vm
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ktest.h"

// Exercises the socket calls over loopback and AF_UNIX, with both ends of each connection held by
// this one process, so the order of calls must keep any blocking call from waiting on work not yet
// done. main runs five independent groups in turn, and each opens and closes its own descriptors.
// The first four run on the main thread alone. The last starts helper threads that block on a
// descriptor and report through shared flags, which cancel_blocked resets before each run. Results
// go through the KT_CHECK macros, and kt_finish supplies the exit status.
static struct sockaddr_in loopback_any_port(void) {
  struct sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

/* A listening TCP socket on an ephemeral loopback port; its address in *a. */
static int tcp_listener(struct sockaddr_in *a) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  *a = loopback_any_port();
  socklen_t len = sizeof *a;
  // The port in *a is still 0 here, which asks the kernel to pick a free one; getsockname below
  // writes the chosen port back for callers to connect to.
  KT_CHECK_EQ(bind(fd, (struct sockaddr *)a, sizeof *a), 0);
  KT_CHECK_EQ(listen(fd, 8), 0);
  KT_CHECK_EQ(getsockname(fd, (struct sockaddr *)a, &len), 0);
  KT_CHECK_EQ(len, sizeof *a);
  return fd;
}

static void tcp_connection(void) {
  struct sockaddr_in a, peer, local;
  int l = tcp_listener(&a);
  int c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Completes without a thread in accept, because the kernel finishes the handshake and queues the
  // connection in the listener's backlog.
  KT_CHECK_EQ(connect(c, (struct sockaddr *)&a, sizeof a), 0);
  socklen_t len = sizeof peer;
  int s = accept4(l, (struct sockaddr *)&peer, &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
  KT_CHECK(s >= 0);
  // accept4's flags apply to the new descriptor, whatever flags the listener has.
  KT_CHECK_EQ(fcntl(s, F_GETFD), FD_CLOEXEC);
  KT_CHECK(fcntl(s, F_GETFL) & O_NONBLOCK);
  len = sizeof local;
  KT_CHECK_EQ(getsockname(c, (struct sockaddr *)&local, &len), 0);
  // The address accept4 stored must be the client's own end: both ports are in network order, so
  // they compare directly.
  KT_CHECK_EQ(local.sin_port, peer.sin_port);
  len = sizeof peer;
  KT_CHECK_EQ(getpeername(c, (struct sockaddr *)&peer, &len), 0);
  KT_CHECK_EQ(peer.sin_port, a.sin_port);

  char buf[16];
  KT_CHECK_EQ(recv(s, buf, sizeof buf, 0), -1);  /* non-blocking, nothing there yet */
  KT_CHECK_EQ(errno, EAGAIN);
  KT_CHECK_EQ(send(c, "hello", 5, 0), 5);
  struct pollfd p = {s, POLLIN, 0};
  // s is non-blocking, so wait for the bytes to arrive instead of relying on loopback delivery
  // being immediate.
  KT_CHECK_EQ(poll(&p, 1, 5000), 1);
  KT_CHECK(p.revents & POLLIN);
  KT_CHECK_EQ(recv(s, buf, sizeof buf, 0), 5);
  KT_CHECK(!memcmp(buf, "hello", 5));

  int one = 1, value = 0;
  // len is both input and output for getsockopt, so it is set to the buffer size again before each
  // call.
  len = sizeof value;
  KT_CHECK_EQ(setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one), 0);
  KT_CHECK_EQ(getsockopt(c, IPPROTO_TCP, TCP_NODELAY, &value, &len), 0);
  KT_CHECK(value != 0);
  len = sizeof value;
  KT_CHECK_EQ(getsockopt(c, SOL_SOCKET, SO_TYPE, &value, &len), 0);
  KT_CHECK_EQ(value, SOCK_STREAM);
  KT_CHECK_EQ(sockatmark(s), 0);

  KT_CHECK_EQ(shutdown(c, SHUT_WR), 0);
  // End of stream counts as readable, so the same pollfd wakes although no data was sent.
  KT_CHECK_EQ(poll(&p, 1, 5000), 1);
  KT_CHECK_EQ(recv(s, buf, sizeof buf, 0), 0);  /* end of stream */
  // Only 0, 1 and 2 (SHUT_RD, SHUT_WR, SHUT_RDWR) are valid values for how.
  KT_CHECK_EQ(shutdown(c, 7), -1);
  KT_CHECK_EQ(errno, EINVAL);
  close(s);
  close(c);
  close(l);
  KT_CHECK_EQ(accept(l, 0, 0), -1);
  KT_CHECK_EQ(errno, EBADF);
}

static void udp_and_multi_message(void) {
  int r = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  struct sockaddr_in a = loopback_any_port(), from;
  socklen_t len = sizeof a;
  KT_CHECK_EQ(bind(r, (struct sockaddr *)&a, sizeof a), 0);
  KT_CHECK_EQ(getsockname(r, (struct sockaddr *)&a, &len), 0);
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  // s was not bound; the kernel gives it a source port on this first send.
  KT_CHECK_EQ(sendto(s, "one", 3, 0, (struct sockaddr *)&a, sizeof a), 3);
  char buf[64];
  struct pollfd p = {r, POLLIN, 0};
  KT_CHECK_EQ(poll(&p, 1, 5000), 1);
  len = sizeof from;
  KT_CHECK_EQ(recvfrom(r, buf, sizeof buf, 0, (struct sockaddr *)&from, &len), 3);
  KT_CHECK_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

  /* Message headers whose padding words hold garbage. */
  struct mmsghdr out[3], in[3];
  struct iovec iov_out[3], iov_in[3];
  char data[3][8] = {"a", "bb", "ccc"}, got[3][8];
  // Every field the caller must supply is set by hand below. msg_len is left as garbage, so the
  // later checks on it show that the calls wrote it.
  memset(out, 0xa5, sizeof out);
  memset(in, 0x5a, sizeof in);
  for (int i = 0; i < 3; ++i) {
    iov_out[i].iov_base = data[i];
    // Lengths are 1, 2 and 3, matching "a", "bb" and "ccc", so each message can be told apart by
    // its size.
    iov_out[i].iov_len = (size_t)i + 1;
    out[i].msg_hdr.msg_name = &a;
    out[i].msg_hdr.msg_namelen = sizeof a;
    out[i].msg_hdr.msg_iov = &iov_out[i];
    out[i].msg_hdr.msg_iovlen = 1;
    out[i].msg_hdr.msg_control = 0;
    out[i].msg_hdr.msg_controllen = 0;
    out[i].msg_hdr.msg_flags = 0;
    iov_in[i].iov_base = got[i];
    iov_in[i].iov_len = sizeof got[i];
    in[i].msg_hdr.msg_name = 0;
    in[i].msg_hdr.msg_namelen = 0;
    in[i].msg_hdr.msg_iov = &iov_in[i];
    in[i].msg_hdr.msg_iovlen = 1;
    in[i].msg_hdr.msg_control = 0;
    in[i].msg_hdr.msg_controllen = 0;
    in[i].msg_hdr.msg_flags = 0;
  }
  KT_CHECK_EQ(sendmmsg(s, out, 3, 0), 3);
  KT_CHECK_EQ(out[2].msg_len, 3);
  KT_CHECK_EQ(poll(&p, 1, 5000), 1);
  struct timespec wait = {5, 0};
  // MSG_WAITFORONE blocks only for the first datagram and then takes what is already queued, so n
  // may be 1 to 3 and only in[0] is certain to be filled.
  int n = recvmmsg(r, in, 3, MSG_WAITFORONE, &wait);
  KT_CHECK(n >= 1);
  KT_CHECK_EQ(in[0].msg_len, 1);
  KT_CHECK_EQ(sendmmsg(s, out, 0, 0), 0);

  /* At most 1024 messages per call. */
  static struct mmsghdr many[2000];
  // All the copies share out[0]'s one-byte buffer and address. Nobody drains r meanwhile, but UDP
  // drops datagrams that do not fit in the receiver's buffer, so the sends still succeed.
  for (int i = 0; i < 2000; ++i) many[i] = out[0];
  KT_CHECK_EQ(sendmmsg(s, many, 2000, 0), 1024);
  /* The first failure is the call's failure. */
  struct mmsghdr bad = out[0];
  // s is not connected, so a message without an address has nowhere to go.
  bad.msg_hdr.msg_name = 0;
  bad.msg_hdr.msg_namelen = 0;
  KT_CHECK_EQ(sendmmsg(s, &bad, 1, 0), -1);
  KT_CHECK_EQ(errno, EDESTADDRREQ);
  close(r);
  close(s);
}

static void unix_domain_and_descriptors(void) {
  int sv[2];
  KT_CHECK_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  KT_CHECK_EQ(fcntl(sv[0], F_GETFD), FD_CLOEXEC);
  KT_CHECK_EQ(fcntl(sv[1], F_GETFD), FD_CLOEXEC);

  /* Pass a pipe's read end with SCM_RIGHTS; the control header's padding holds garbage. */
  int pfd[2];
  KT_CHECK_EQ(pipe(pfd), 0);
  // The cmsghdr member gives the byte array the alignment that the CMSG macros rely on.
  union {
    char space[CMSG_SPACE(sizeof(int))];
    struct cmsghdr align;
  } control;
  memset(&control, 0xee, sizeof control);
  // On a stream socket the descriptor has to travel with at least one byte of ordinary data.
  struct iovec iov = {(void *)"x", 1};
  struct msghdr m;
  memset(&m, 0x77, sizeof m);
  m.msg_name = 0;
  m.msg_namelen = 0;
  m.msg_iov = &iov;
  m.msg_iovlen = 1;
  m.msg_control = &control;
  m.msg_controllen = sizeof control;
  m.msg_flags = 0;
  // CMSG_FIRSTHDR looks at msg_controllen and yields null if no header fits, so the length must be
  // set first.
  struct cmsghdr *c = CMSG_FIRSTHDR(&m);
  // CMSG_LEN excludes the trailing padding that CMSG_SPACE includes: with a 16-byte header and
  // 8-byte alignment, 20 against 24.
  c->cmsg_len = CMSG_LEN(sizeof(int));
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  memcpy(CMSG_DATA(c), &pfd[0], sizeof(int));
  KT_CHECK_EQ(sendmsg(sv[0], &m, 0), 1);

  union {
    char space[CMSG_SPACE(sizeof(int))];
    struct cmsghdr align;
  } received;
  char byte;
  struct iovec riov = {&byte, 1};
  struct msghdr rm;
  memset(&rm, 0x33, sizeof rm);
  rm.msg_name = 0;
  rm.msg_namelen = 0;
  rm.msg_iov = &riov;
  rm.msg_iovlen = 1;
  rm.msg_control = &received;
  rm.msg_controllen = sizeof received;
  rm.msg_flags = 0;
  KT_CHECK_EQ(recvmsg(sv[1], &rm, 0), 1);
  KT_CHECK_EQ(byte, 'x');
  struct cmsghdr *rc = CMSG_FIRSTHDR(&rm);
  KT_CHECK(rc && rc->cmsg_type == SCM_RIGHTS);
  int passed = -1;
  if (rc) memcpy(&passed, CMSG_DATA(rc), sizeof passed);
  // Writing to the original pipe and reading through the received descriptor proves that both
  // refer to the same pipe.
  KT_CHECK_EQ(write(pfd[1], "z", 1), 1);
  char z = 0;
  KT_CHECK_EQ(read(passed, &z, 1), 1);
  KT_CHECK_EQ(z, 'z');
  KT_CHECK(CMSG_NXTHDR(&rm, rc) == 0);

  /* Control data larger than the library copies. */
  static char huge[2048];
  m.msg_control = huge;
  m.msg_controllen = sizeof huge;
  KT_CHECK_EQ(sendmsg(sv[0], &m, 0), -1);
  KT_CHECK_EQ(errno, ENOMEM);
  close(passed);
  close(pfd[0]);
  close(pfd[1]);
  close(sv[0]);
  close(sv[1]);

  /* A named Unix-domain stream socket. */
  struct sockaddr_un u;
  memset(&u, 0, sizeof u);
  u.sun_family = AF_UNIX;
  /* An abstract name of this process's own, so that nothing is left in the file system. */
  int n = snprintf(u.sun_path + 1, sizeof u.sun_path - 1, "kest-sockets-test-%d", getpid());
  // Every byte within the length is part of an abstract name, so the length must stop at the last
  // character. With pid 42 the name has 20 characters: 2 for the family, 1 for the leading zero
  // byte and 20 give 23.
  socklen_t ulen = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + (size_t)n);
  int l = socket(AF_UNIX, SOCK_STREAM, 0);
  KT_CHECK_EQ(bind(l, (struct sockaddr *)&u, ulen), 0);
  KT_CHECK_EQ(listen(l, 1), 0);
  int cl = socket(AF_UNIX, SOCK_STREAM, 0);
  KT_CHECK_EQ(connect(cl, (struct sockaddr *)&u, ulen), 0);
  int sr = accept(l, 0, 0);
  KT_CHECK(sr >= 0);
  KT_CHECK_EQ(write(cl, "unix", 4), 4);
  char buf[8];
  // MSG_WAITALL alone would block for 8 bytes when only 4 were written; MSG_DONTWAIT makes the
  // call return what is there.
  KT_CHECK_EQ(recv(sr, buf, sizeof buf, MSG_WAITALL | MSG_DONTWAIT) > 0, 1);
  close(sr);
  close(cl);
  close(l);

  KT_CHECK_EQ(socket(AF_INET, 99, 0), -1);
  KT_CHECK(errno == EINVAL || errno == EPROTONOSUPPORT || errno == ESOCKTNOSUPPORT);
  KT_CHECK_EQ(socket(12345, SOCK_STREAM, 0), -1);
  KT_CHECK_EQ(errno, EAFNOSUPPORT);
}

static void waiting(void) {
  int sv[2];
  KT_CHECK_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, sv), 0);
  struct pollfd p = {sv[0], POLLIN, 0};
  KT_CHECK_EQ(poll(&p, 1, 0), 0);
  KT_CHECK_EQ(poll(&p, 1, 20), 0);
  struct timespec ts = {0, 1000000};
  KT_CHECK_EQ(ppoll(&p, 1, &ts, 0), 0);
  KT_CHECK_EQ(ts.tv_nsec, 1000000);  /* the caller's timeout is not written */
  fd_set r;
  FD_ZERO(&r);
  FD_SET(sv[0], &r);
  struct timeval tv = {0, 1500000};  /* 1.5 s written as microseconds */
  KT_CHECK_EQ(send(sv[1], "q", 1, 0), 1);
  KT_CHECK_EQ(select(sv[0] + 1, &r, 0, 0, &tv), 1);
  KT_CHECK(FD_ISSET(sv[0], &r));
  // select writes back the time left, which must come out normalised, with the microseconds below
  // one million.
  KT_CHECK(tv.tv_sec <= 1 && tv.tv_usec < 1000000);
  struct timeval negative = {-1, 0};
  KT_CHECK_EQ(select(sv[0] + 1, &r, 0, 0, &negative), -1);
  KT_CHECK_EQ(errno, EINVAL);
  sigset_t mask;
  sigemptyset(&mask);
  // select overwrites its sets with results, so they are rebuilt before being used as input again.
  FD_ZERO(&r);
  FD_SET(sv[0], &r);
  struct timespec zero = {0, 0};
  // The "q" is still unread, so a zero timeout is enough, both with an empty signal mask and with
  // none.
  KT_CHECK_EQ(pselect(sv[0] + 1, &r, 0, 0, &zero, &mask), 1);
  KT_CHECK_EQ(pselect(sv[0] + 1, &r, 0, 0, &zero, 0), 1);
  char c;
  KT_CHECK_EQ(recv(sv[0], &c, 1, 0), 1);
  FD_ZERO(&r);
  FD_SET(sv[0], &r);
  tv.tv_sec = 0;
  tv.tv_usec = 10000;
  KT_CHECK_EQ(select(sv[0] + 1, &r, 0, 0, &tv), 0);
  KT_CHECK_EQ(tv.tv_usec, 0);
  close(sv[0]);
  close(sv[1]);
}

/* ---- cancellation ---- */

static volatile int about_to_block, cleanup_ran, returned;
static int blocked_fd;

// The mark travels inside the pointer argument, so cleanup_ran tells which thread's handler ran.
static void note_cleanup(void *arg) { cleanup_ran = (int)(long)arg; }

static void *block_in_accept(void *arg) {
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)1L);
  about_to_block = 1;
  accept(blocked_fd, 0, 0);
  returned = 1;
  // Popping with 0 removes the handler without running it, so cleanup_ran changes only if the
  // thread is cancelled.
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_recv(void *arg) {
  char c;
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)2L);
  about_to_block = 1;
  recv(blocked_fd, &c, 1, 0);
  returned = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void *block_in_poll(void *arg) {
  (void)arg;
  pthread_cleanup_push(note_cleanup, (void *)3L);
  struct pollfd p = {blocked_fd, POLLIN, 0};
  about_to_block = 1;
  poll(&p, 1, -1);
  returned = 1;
  pthread_cleanup_pop(0);
  return 0;
}

static void cancel_blocked(void *(*fn)(void *), int fd, long mark) {
  pthread_t t;
  about_to_block = cleanup_ran = returned = 0;
  blocked_fd = fd;
  KT_CHECK_EQ(pthread_create(&t, 0, fn, 0), 0);
  while (!about_to_block) sched_yield();
  // Yielding makes it likely, not certain, that the thread is blocked. If the cancel comes early
  // it stays pending and takes effect in the blocking call, so the checks below hold either way.
  for (int i = 0; i < 100; ++i) sched_yield();  /* let it reach the kernel */
  KT_CHECK_EQ(pthread_cancel(t), 0);
  void *result = 0;
  KT_CHECK_EQ(pthread_join(t, &result), 0);
  KT_CHECK(result == PTHREAD_CANCELED);
  KT_CHECK_EQ(cleanup_ran, mark);
  // Staying 0 shows the thread ended inside the call and did not run on past it.
  KT_CHECK_EQ(returned, 0);
}

static void cancellation(void) {
  struct sockaddr_in a;
  int l = tcp_listener(&a);
  cancel_blocked(block_in_accept, l, 1);
  int sv[2];
  KT_CHECK_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  cancel_blocked(block_in_recv, sv[0], 2);
  // Nothing has been sent on the pair yet, so sv[0] can serve again and poll blocks as recv did.
  cancel_blocked(block_in_poll, sv[0], 3);
  /* The socket still works after the cancelled calls. */
  KT_CHECK_EQ(send(sv[1], "k", 1, 0), 1);
  char c;
  // The byte must arrive here, not be lost to one of the cancelled waits.
  KT_CHECK_EQ(recv(sv[0], &c, 1, 0), 1);
  close(sv[0]);
  close(sv[1]);
  close(l);
}

int main(void) {
  tcp_connection();
  udp_and_multi_message();
  unix_domain_and_descriptors();
  waiting();
  cancellation();
  return kt_finish();
}
