// send, sendto, sendmsg and sendmmsg: cancellation points.
//
// The public msghdr and cmsghdr carry 32-bit length fields, each followed by 32 bits of padding
// where the kernel reads 64-bit lengths; the padding of the caller's records may hold anything, so
// the header and the control data are copied and their padding cleared before the call.
#include <errno.h>
#include <sys/socket.h>

#include "network/network.h"
#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT ssize_t sendto(int fd, const void *buf, size_t len, int flags, const struct sockaddr *addr,
                           socklen_t alen) {
  return finish_syscall(cancellable(SYS_sendto, fd, buf, len, flags, addr, alen));
}

KEST_EXPORT ssize_t send(int fd, const void *buf, size_t len, int flags) {
  return sendto(fd, buf, len, flags, nullptr, 0);
}

KEST_EXPORT ssize_t sendmsg(int fd, const struct msghdr *msg, int flags) {
  return finish_syscall(send_message(fd, msg, flags));
}

KEST_EXPORT int sendmmsg(int fd, struct mmsghdr *msgs, unsigned int count, unsigned int flags) {
  if (count > max_sendmmsg_count) count = max_sendmmsg_count;
  for (unsigned i = 0; i < count; ++i) {
    long r = send_message(fd, &msgs[i].msg_hdr, (int)flags);
    if (r < 0) return i ? (int)i : (int)finish_syscall(r);
    msgs[i].msg_len = (unsigned)r;
  }
  return (int)count;
}

}

namespace kest {

long send_message(int fd, const struct msghdr *msg, int flags) {
  struct msghdr copy = *msg;
  copy.__msg_pad1 = 0;
  copy.__msg_pad2 = 0;
  alignas(struct cmsghdr) unsigned char control[max_control_bytes];
  if (copy.msg_control && copy.msg_controllen) {
    if (copy.msg_controllen > sizeof control) return -ENOMEM;
    __builtin_memcpy(control, copy.msg_control, copy.msg_controllen);
    copy.msg_control = control;
    for (struct cmsghdr *c = CMSG_FIRSTHDR(&copy); c; c = CMSG_NXTHDR(&copy, c)) c->__cmsg_pad = 0;
  }
  return cancellable(SYS_sendmsg, fd, &copy, flags);
}

}  // namespace kest
