#!/bin/sh
# getifaddrs, if_nameindex and the interface name/index calls over interfaces made in a private
# network namespace: a veth pair (and a dummy link where the kernel has them) with IPv4 and IPv6
# addresses, labels and a point-to-point peer address.
prog=$(readlink -f "$1")
. "$(dirname "$0")/netns.inc"
ip link add kestv0 type veth peer name kestv1
ip link set kestv0 address 02:00:00:00:00:01
ip link set kestv0 up
ip link set kestv1 up
ip addr add 192.0.2.1/24 broadcast 192.0.2.255 dev kestv0
ip addr add 192.0.2.9/24 dev kestv0 label kestv0:sec
ip addr add 2001:db8::1/64 dev kestv0 nodad
ip addr add fe80::1234/64 dev kestv0 nodad
ip addr add 198.51.100.1 peer 198.51.100.2/32 dev kestv1
dummy=0
if ip link add kestd0 type dummy 2>/dev/null; then
  ip addr add 203.0.113.1/25 dev kestd0
  dummy=1
fi
"$KEST_RUN" "$prog" "$dummy"
