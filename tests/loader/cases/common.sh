# Shared by the loader scenarios: a scratch directory, the compiler and runner, and checks.
# Sourced by tests/loader/<scenario>.sh; KEST_CC, KEST_RUN and KEST_SYSROOT come from CTest.
set -eu
cases=$(cd "$(dirname "$0")/cases" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
readelf=${KEST_CROSS_PREFIX:-aarch64-linux-gnu-}readelf
interp=$KEST_SYSROOT/lib/libc.so
failures=0

kcc() { "$KEST_CC" -O2 -g -Wall -Wextra -Werror "$@"; }

# Builds lib<name>.so from cases/<source> with extra flags.
shlib() {
  out=$1 src=$2
  shift 2
  kcc -shared -fPIC "$cases/$src" -o "$out" "$@"
}

# run_env [VAR=value...] -- PROG ARGS: runs with variables set for the AArch64 program only (under
# the emulator, the emulator's own dynamic linker must not see LD_PRELOAD or LD_LIBRARY_PATH).
run_env() {
  n=0
  for a in "$@"; do
    [ "$a" = -- ] && break
    n=$((n + 1))
  done
  case $(uname -m) in
    aarch64|arm64) runner=env flag= ;;
    *) runner=qemu-aarch64 flag=-E ;;
  esac
  # Rotate the variables (as "-E var=value" for the emulator) and then the command to the end.
  i=0
  while [ $i -lt $n ]; do
    v=$1
    shift
    if [ -n "$flag" ]; then set -- "$@" "$flag" "$v"; else set -- "$@" "$v"; fi
    i=$((i + 1))
  done
  shift
  m=$(($# - n * ${flag:+2}${flag:-1}))
  i=0
  while [ $i -lt $m ]; do
    v=$1
    shift
    set -- "$@" "$v"
    i=$((i + 1))
  done
  "$runner" "$@"
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check_eq ACTUAL EXPECTED WHAT
check_eq() {
  if [ "$1" != "$2" ]; then
    fail "$3"
    printf '  expected: %s\n  actual:   %s\n' "$2" "$1" >&2
  fi
}

# capture VAR_PREFIX CMD...: runs a command, keeping its output, error output and status.
capture() {
  prefix=$1
  shift
  set +e
  "$@" > "$work/.out" 2> "$work/.err"
  status=$?
  set -e
  eval "${prefix}_out=\$(cat \"\$work/.out\")"
  eval "${prefix}_err=\$(cat \"\$work/.err\")"
  eval "${prefix}_status=\$status"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
