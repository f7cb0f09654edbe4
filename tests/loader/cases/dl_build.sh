# Builds the run-time loading cases into the current directory: the programs and the libraries
# they open by relative paths (they run in this directory). Sourced after common.sh.
I="-I$cases -I$cases/../../support"
dl_lib() {
  out=$1 src=$2
  shift 2
  kcc $I -shared -fPIC "$cases/$src" -o "$out" "$@"
}
# A needs B needs C, each found next to the one that needs it.
dl_lib libdlc.so dl_chain.c -DNAME=c -Wl,-soname,libdlc.so
dl_lib libdlb.so dl_chain.c -DNAME=b -DNEXT=c -Wl,-soname,libdlb.so -L. -ldlc -Wl,-rpath,'$ORIGIN'
dl_lib libdla.so dl_chain.c -DNAME=a -DNEXT=b -L. -ldlb -Wl,-rpath,'$ORIGIN' -Wl,-rpath-link,.
dl_lib libdllocal.so dl_local.c
dl_lib libdluser.so dl_user.c
dl_lib libdllazy.so dl_lazy.c
dl_lib libdlprovider.so dl_provider.c
# libdlneeds.so needs libdlabsent.so from $ORIGIN/absent, which is kept in hidden/ at first.
mkdir -p absent hidden
dl_lib hidden/libdlabsent.so dl_absent.c -Wl,-soname,libdlabsent.so
dl_lib libdlneeds.so dl_needs.c -Lhidden -ldlabsent -Wl,-rpath,'$ORIGIN/absent'
dl_lib libdltrad.so dl_tls_trad.c -mtls-dialect=trad -Wl,-soname,libdltrad.so
dl_lib libdlbadleaf.so dl_bad_leaf.c -Wl,-soname,libdlbadleaf.so
dl_lib libdlbad.so dl_bad.c -L. -ldltrad -ldlbadleaf -Wl,-rpath,'$ORIGIN'
dl_lib libdltls.so dl_tls.c
dl_lib libdltlsie.so dl_tls_ie.c
dl_lib libdladdr.so dl_addr.c
dl_lib libdlp.so dl_ctor_open.c -Wl,-soname,libdlp.so
dl_lib libdlq.so dl_q.c -L. -ldlp -Wl,-rpath,'$ORIGIN'
dl_lib libdlwrap.so dl_wrap.c
echo "not an ELF object" > notelf.so
for p in dl_api dl_order_prog dl_ctor_prog dl_exit_prog dl_next_prog; do
  kcc $I "$cases/$p.c" -o "$p"
done
# With threads: a library whose constructor sleeps, and its flags in a library the program needs.
dl_lib libdlflag.so dl_flag.c -Wl,-soname,libdlflag.so
dl_lib libdlslow.so dl_slow.c -L. -ldlflag -Wl,-rpath,'$ORIGIN'
kcc $I "$cases/dl_threads_prog.c" -o dl_threads_prog -L. -ldlflag -Wl,-rpath,'$ORIGIN' -lpthread
