#!/bin/sh
# A chain of DT_NEEDED libraries found through run paths relative to their requesters ($ORIGIN in
# DT_RUNPATH and ${ORIGIN} in DT_RPATH), constructors dependencies first, destructors in reverse,
# LD_LIBRARY_PATH ahead of the run paths, and a library found by search and by path loaded once.
. "$(dirname "$0")/cases/common.sh"
I="-I$cases"
mkdir -p app/lib/deeper other alt
shlib other/libthree.so chain_three.c $I -Wl,-soname,libthree.so
shlib alt/libthree.so chain_three.c $I -DVALUE=200 -Wl,-soname,libthree.so
# DT_RPATH (old tags) with the braced form
shlib app/lib/deeper/libtwo.so chain_two.c $I -Wl,-soname,libtwo.so -Lother -lthree \
  -Wl,--disable-new-dtags -Wl,-rpath,'${ORIGIN}/../../../other'
shlib app/lib/libone.so chain_one.c $I -Wl,-soname,libone.so -Lapp/lib/deeper -ltwo -Wl,-rpath,'$ORIGIN/deeper' \
  -Wl,-rpath-link,other
kcc $I "$cases/chain_prog.c" -o app/prog -Lapp/lib -lone -Wl,-rpath,'$ORIGIN/lib' -Wl,-rpath-link,app/lib/deeper:other

$readelf -d app/lib/deeper/libtwo.so | grep -q '(RPATH).*\${ORIGIN}' || fail "libtwo has no DT_RPATH"
$readelf -d app/lib/libone.so | grep -q '(RUNPATH).*\$ORIGIN/deeper' || fail "libone has no DT_RUNPATH"

capture r "$KEST_RUN" app/prog
check_eq "$r_status" 0 "chain: exit status"
check_eq "$r_out" "c3 c2 c1 main 111 d1 d2 d3 " "chain: construction order, value, destruction order"
check_eq "$r_err" "" "chain: no messages"

# The origin is where the program is, wherever it is run from.
mv app moved
capture r "$KEST_RUN" "$work/moved/prog"
check_eq "$r_out" "c3 c2 c1 main 111 d1 d2 d3 " "chain: moved program, absolute path"
check_eq "$(cd moved/lib && "$KEST_RUN" ../prog)" "c3 c2 c1 main 111 d1 d2 d3 " "chain: relative path"
mv moved app

# LD_LIBRARY_PATH comes before the run paths.
capture r run_env LD_LIBRARY_PATH="$work/nonexistent:$work/alt" -- app/prog
check_eq "$r_out" "c3 c2 c1 main 211 d1 d2 d3 " "chain: LD_LIBRARY_PATH ahead of DT_RPATH"

# One file, one module: libsolo.so is needed by name (search) and by its full path.
cat > solo.c <<'C'
#include "say.h"
int solo_count;
__attribute__((constructor)) static void built(void) { solo_count++; say("solo "); }
C
cat > user.c <<'C'
extern int solo_count;
int solo_seen(void) { return solo_count; }
C
cat > soloprog.c <<'C'
#include "say.h"
extern int solo_count;
int solo_seen(void);
int main(void) { say_number(solo_count + solo_seen()); return 0; }
C
kcc -shared -fPIC $I solo.c -o "$work/libsolo.so"
kcc -shared -fPIC user.c -o libuser.so "$work/libsolo.so"
$readelf -d libuser.so | grep -q "NEEDED.*\[$work/libsolo.so\]" || fail "libuser does not need libsolo by path"
kcc $I soloprog.c -o soloprog -L. -lsolo -luser -Wl,-rpath,"$work"
capture r "$KEST_RUN" ./soloprog
check_eq "$r_out" "solo 2" "solo: one module for the name and the path"
finish
