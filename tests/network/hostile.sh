#!/bin/sh
# The resolver against a hostile name server of the test's own (a responder thread in the test
# program on 127.0.0.2, with a second socket on 127.0.0.3 for answers from the wrong address),
# inside private network and mount namespaces with the test's own /etc/resolv.conf and /etc/hosts.
prog=$(readlink -f "$1")
. "$(dirname "$0")/netns.inc"
printf '%s\n' 'nameserver 127.0.0.2' 'options timeout:1 attempts:2' > "$work/resolv.conf"
printf '%s\n' '127.0.0.1 localhost' > "$work/hosts"
use_etc resolv.conf
use_etc hosts
"$KEST_RUN" "$prog"
# The same silence under another configuration: three attempts in one second.
printf '%s\n' 'nameserver 127.0.0.2' 'options attempts:3 timeout:1' > "$work/resolv.conf"
"$KEST_RUN" "$prog" attempts3
