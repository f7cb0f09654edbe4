#!/bin/sh
# The headers real programs include together compile with kest-cc in their usual modes: the include
# sets of a network utility suite's master header, an embedded database engine and a scripting
# language's interpreter and standard libraries.
set -e
cc=$KEST_SYSROOT/bin/kest-cc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fails=0
compile() { # label, flags, headers...
  label=$1 flags=$2
  shift 2
  : > t.c
  for h in "$@"; do echo "#include <$h>" >> t.c; done
  echo 'int main(void) { return 0; }' >> t.c
  # shellcheck disable=SC2086
  if ! $cc $flags -Wall -Wextra -Werror -c t.c -o t.o 2> err.txt; then
    echo "FAIL: $label ($flags)"
    sed 's/^/  /' err.txt | head -20
    fails=$((fails + 1))
  fi
}

utility='ctype.h dirent.h errno.h fcntl.h inttypes.h netdb.h setjmp.h signal.h stdarg.h stddef.h stdint.h
stdio.h stdlib.h string.h strings.h libgen.h poll.h sys/file.h sys/ioctl.h sys/mman.h sys/resource.h
sys/socket.h sys/stat.h sys/time.h sys/types.h sys/wait.h termios.h time.h unistd.h sys/param.h pwd.h
grp.h mntent.h utmp.h arpa/inet.h byteswap.h endian.h paths.h sys/sysmacros.h sys/times.h sys/timex.h
sys/mtio.h sys/kd.h sys/vt.h net/ethernet.h net/if.h net/if_arp.h net/route.h netinet/ether.h
netinet/if_ether.h netinet/in.h netinet/ip.h netinet/ip6.h netinet/ip_icmp.h netinet/icmp6.h
netinet/tcp.h netinet/udp.h netpacket/packet.h arpa/telnet.h sys/un.h syslog.h getopt.h fnmatch.h
glob.h regex.h sys/statfs.h sys/prctl.h sys/sysinfo.h sys/utsname.h shadow.h crypt.h ifaddrs.h
locale.h langinfo.h wchar.h wctype.h alloca.h sys/select.h linux/if.h linux/types.h'
database='assert.h ctype.h errno.h fcntl.h float.h inttypes.h limits.h math.h pthread.h sched.h stdarg.h
stddef.h stdint.h stdio.h stdlib.h string.h strings.h sys/file.h sys/ioctl.h sys/mman.h sys/param.h
sys/resource.h sys/stat.h sys/time.h sys/types.h time.h unistd.h utime.h dlfcn.h malloc.h sys/uio.h
sys/wait.h termios.h pwd.h signal.h setjmp.h locale.h wchar.h readline/readline.h'
scripting='assert.h ctype.h errno.h float.h limits.h locale.h math.h setjmp.h signal.h stdarg.h stddef.h
stdio.h stdlib.h string.h time.h unistd.h dlfcn.h sys/wait.h sys/types.h sys/stat.h fcntl.h dirent.h
termios.h sys/time.h sys/resource.h'

# The database engine checks for readline itself and does without; kest has no readline.
database=$(echo "$database" | tr ' ' '\n' | grep -v readline | tr '\n' ' ')

for mode in "-std=gnu11" "-std=c99 -D_GNU_SOURCE" "-std=c11 -D_DEFAULT_SOURCE" "-std=gnu99 -D_FILE_OFFSET_BITS=64"; do
  # shellcheck disable=SC2086
  compile "network utility suite" "$mode" $utility
  # shellcheck disable=SC2086
  compile "database engine" "$mode -D_XOPEN_SOURCE=600 -D_LARGEFILE64_SOURCE" $database
  # shellcheck disable=SC2086
  compile "scripting language" "$mode" $scripting
done
# The scripting language's strict build and the engine's POSIX build.
# shellcheck disable=SC2086
compile "scripting language" "-std=c99 -D_XOPEN_SOURCE=600 -pedantic" $scripting
# shellcheck disable=SC2086
compile "database engine" "-std=c99 -D_POSIX_C_SOURCE=200809L" $database
[ "$fails" -eq 0 ]
