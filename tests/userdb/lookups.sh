#!/bin/sh
# Runs the lookups program against real database files and a cache-daemon stand-in, in a private
# mount namespace: an overlay over /etc carries the test's passwd, group, shadow and tcb files, and
# a tmpfs over /run (/var/run) holds the daemon's socket. Nothing outside the namespace changes.
prog=$1
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$KEST_USERDB_NAMESPACE" ]; then
  if [ "$(id -u)" = 0 ]; then set -- unshare -m; else set -- unshare -Urm; fi
  KEST_USERDB_NAMESPACE=1 exec "$@" sh "$0" "$prog"
fi
command -v python3 >/dev/null 2>&1 || { echo "lookups: python3 is needed for the daemon stand-in"; exit 1; }
tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  umount /etc/passwd /etc/group /etc/shadow /etc 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mount --make-rprivate / 2>/dev/null
mkdir "$tmp/upper" "$tmp/work" "$tmp/etc"
# Without overlays (some container file systems), the three files are bound over the real ones and
# the per-user shadow files and the missing-file case are left out (KEST_USERDB_BIND=1 forces this).
overlay=1
[ -z "$KEST_USERDB_BIND" ] && mount -t overlay overlay -o "lowerdir=/etc,upperdir=$tmp/upper,workdir=$tmp/work" /etc 2>/dev/null || overlay=
mount -t tmpfs tmpfs /run || exit 1
mkdir -p /var/run/nscd

python3 - "$tmp/etc" <<'PY'
import sys
long_gecos = "G" * 100000
members = ",".join("m%04d" % i for i in range(2000)) + ",alice"
passwd = f"""# a comment, not an entry
root:x:0:0:root:/root:/bin/sh
alice:x:1000:100:Alice Example,,,:/home/alice:/bin/bash
bob:*:1001:100::/home/bob:
badid:x:12a:100::/:/bin/sh
emptyid:x::100::/:/bin/sh
short:x:1002

longuser:x:1003:100:{long_gecos}:/home/long:/bin/sh
carol:x:1004:1004:Carol:/home/carol:/bin/sh
last:x:1005:100:no newline:/home/last:/bin/sh"""
group = f"""root:x:0:
users:x:100:alice,bob
wheel:x:10:alice
empty:x:20:
bad:x:abc:alice
big:x:30:{members}
carolg:x:1004:
dup100:x:100:carol
lastg:x:40:alice"""
shadow = """root:*:19000:0:99999:7:::
alice:$6$salt$hash:19001:0:99999:7:30:20000:
empty:x:::::::
bad:x:abc:0:0:0:0:0:0
longs:""" + "L" * 300 + """:1:2:3:4:5:6:7
tcbuser:fromshadow:1::::::
last:x:1:2:3:4:5:6:7"""
for name, text in (("passwd", passwd), ("group", group), ("shadow", shadow)):
    with open(sys.argv[1] + "/" + name, "w") as f:
        f.write(text)
PY
if [ -n "$overlay" ]; then
  cp "$tmp/etc/passwd" "$tmp/etc/group" "$tmp/etc/shadow" /etc/
  mkdir -p /etc/tcb/tcbuser /etc/tcb/diruser/shadow /etc/tcb/linkuser
  echo 'tcbuser:fromtcb:2::::::' > /etc/tcb/tcbuser/shadow
  ln -s /etc/shadow /etc/tcb/linkuser/shadow
else
  echo "lookups: no overlay over /etc; binding the files, without the per-user shadow files"
  sed -i 's/^tcbuser:fromshadow:1/tcbuser:fromtcb:2/' "$tmp/etc/shadow"
  for f in passwd group shadow; do
    [ -e "/etc/$f" ] || { echo "lookups: no /etc/$f to bind over"; exit 1; }
    mount --bind "$tmp/etc/$f" "/etc/$f" || exit 1
  done
fi

fail=0
run() { # name args...
  name=$1; shift
  "$KEST_RUN" "$prog" "$@" || { echo "lookups: $name failed"; fail=1; }
}
daemon() { # mode
  [ -n "$server" ] && kill "$server" 2>/dev/null
  server=$(python3 "$here/nscd_standin.py" "$1" /var/run/nscd/socket) || { echo "lookups: no daemon stand-in"; exit 1; }
}

run files files "$tmp/written" ${overlay:+tcb}
run "no daemon" absent
python3 "$here/nscd_standin.py" stale /var/run/nscd/socket
run "refused connection" absent
daemon good
run "daemon answers" daemon
daemon swapped
run "byte-swapped daemon" daemon
for mode in close version truncated huge negative zero mismatch unterminated members; do
  daemon $mode
  run "lying daemon ($mode)" hostile $mode
done
if [ -n "$overlay" ]; then
  daemon good
  rm /etc/passwd /etc/group
  run "daemon without files" nofiles
fi
exit $fail
