#!/bin/sh
# The resolver and the lookups against a real DNS server (dnsmasq) on loopback, inside private
# network and mount namespaces with the test's own /etc/resolv.conf and /etc/hosts; the first
# configured server is a dead address, so every answer also shows that the servers are asked in
# parallel. The real /etc/services and /etc/protocols (netbase) stay in place. The program runs a
# second time with IPv6 switched off, for AI_ADDRCONFIG.
prog=$(readlink -f "$1")
. "$(dirname "$0")/netns.inc"

# Interfaces that make the zone's addresses routable, so that destination ordering sees real routes.
# (A dummy link where the kernel has them, else a veth pair.)
ip link add kest0 type dummy 2>/dev/null || { ip link add kest0 type veth peer name kest1 && ip link set kest1 up; }
ip link set kest0 up
ip addr add 10.0.0.254/8 dev kest0
ip addr add fd00::254/64 dev kest0 nodad
ip addr add 2001:db8::254/64 dev kest0 nodad

for i in $(seq 1 40); do echo "10.1.0.$i big.test"; done > "$work/big.hosts"
long=$(printf '%0200d' 0)
start_dnsmasq --local=/test/ --local=/in-addr.arpa/ --local=/ip6.arpa/ --domain-needed --addn-hosts="$work/big.hosts" \
  --host-record=www.test,10.0.0.1,fd00::1 \
  --host-record=dual.test,10.0.0.5,2001:db8::5 \
  --host-record=v4only.test,10.0.0.2 \
  --host-record=v6only.test,fd00::3 \
  --host-record=onlysub.sub.test,10.0.0.4 \
  --cname=alias1.test,alias2.test --cname=alias2.test,www.test \
  --mx-host=mx.test,mail.test,10 \
  --txt-record=txt.test,"hello world" \
  --txt-record=bigtxt.test,"$long","$long","$long"

cat > "$work/resolv.conf" <<'CONF'
# a dead server first: parallel queries still answer at once
nameserver 127.0.0.9
nameserver 127.0.0.1
search sub.test
options timeout:3 attempts:2
CONF
printf '%s\n' '127.0.0.1 localhost' '::1 localhost ip6-localhost' \
  '10.9.0.1 hosts-one.test hosts-alias' '10.9.0.2 hosts-two.test' 'fd00::9:2 hosts-two.test' \
  '10.9.0.3 Mixed.Case.test' '# 10.9.0.4 commented.test' '10.9.0.5 multi.test # second line below' \
  '10.9.0.6 multi.test' '300.1.1.1 broken.test' > "$work/hosts"
printf '10.9.0.7 last-line.test' >> "$work/hosts"
use_etc resolv.conf
use_etc hosts

"$KEST_RUN" "$prog"
sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.lo.disable_ipv6=1 net.ipv6.conf.kest0.disable_ipv6=1
"$KEST_RUN" "$prog" no-ipv6
echo "resolver: both runs passed" >&2
