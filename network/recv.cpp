// recv, recvfrom, recvmsg and recvmmsg: cancellation points. The padding words of the message
// headers are cleared before the kernel reads the lengths (see send.cpp).
#include <sys/socket.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT ssize_t recvfrom(int fd, void *__restrict buf, size_t len, int flags,
                             struct sockaddr *__restrict addr, socklen_t *__restrict alen) {
  return finish_syscall(cancellable(SYS_recvfrom, fd, buf, len, flags, addr, alen));
}

KEST_EXPORT ssize_t recv(int fd, void *buf, size_t len, int flags) {
  return recvfrom(fd, buf, len, flags, nullptr, nullptr);
}

KEST_EXPORT ssize_t recvmsg(int fd, struct msghdr *msg, int flags) {
  struct msghdr copy = *msg;
  copy.__msg_pad1 = 0;
  copy.__msg_pad2 = 0;
  long r = cancellable(SYS_recvmsg, fd, &copy, flags);
  if (r >= 0) *msg = copy;
  return finish_syscall(r);
}

KEST_EXPORT int recvmmsg(int fd, struct mmsghdr *msgs, unsigned int count, unsigned int flags,
                         struct timespec *timeout) {
  for (unsigned i = 0; i < count; ++i) {
    msgs[i].msg_hdr.__msg_pad1 = 0;
    msgs[i].msg_hdr.__msg_pad2 = 0;
  }
  return (int)finish_syscall(cancellable(SYS_recvmmsg, fd, msgs, count, flags, timeout));
}

}
