#!/bin/sh
# Versioned symbols: a reference binds to the default version of a symbol; a symbol that keeps
# only a hidden (non-default) version is never found.
. "$(dirname "$0")/cases/common.sh"
mkdir old new
shlib old/libver.so version_lib.c -Wl,--version-script="$cases/version.map" -Wl,-soname,libver.so
shlib new/libver.so version_lib.c -DDROP_RETIRED -Wl,--version-script="$cases/version.map" -Wl,-soname,libver.so
$readelf --dyn-syms -W new/libver.so | grep -q 'versioned@VERS_1' || fail "libver has no hidden versioned@VERS_1"
$readelf --dyn-syms -W new/libver.so | grep -q 'retired@VERS_1' || fail "libver has no hidden retired@VERS_1"
kcc -I"$cases" "$cases/version_prog.c" -o prog -Lold -lver -Wl,-rpath,"$work/old"
capture r "$KEST_RUN" ./prog
check_eq "$r_out" "2 4 3" "default versions"
check_eq "$r_status:$r_err" "0:" "default versions: status"
capture r run_env LD_LIBRARY_PATH="$work/new" -- ./prog
check_eq "$r_status" 127 "only a hidden version: status"
check_eq "$r_err" "Error relocating ./prog: retired: symbol not found" "only a hidden version: message"
finish
