#!/bin/sh
# Runs the program once normally and once with a changed effective user. The second run needs
# root (to change the effective user) and setpriv; it is skipped otherwise.
prog=$1
$KEST_RUN "$prog" || exit 1
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null 2>&1; then
  echo "secure_zone: skipped the privileged run (needs root and setpriv)"
  exit 0
fi
case $(uname -m) in
  aarch64|arm64) runner= ;;
  *) runner=qemu-aarch64 ;;
esac
tmp=$(mktemp -d)
cp "$prog" "$tmp/prog" && chmod 755 "$tmp" "$tmp/prog"
setpriv --ruid 0 --euid 65534 --keep-groups -- $runner "$tmp/prog" secure
status=$?
rm -rf "$tmp"
exit $status
