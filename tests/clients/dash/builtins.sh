# Builtins and expansions: getopts, read with IFS, positional parameters, field splitting, shift,
# test and [ ], string trimming, command -v, exit statuses through a pipeline and a subshell.
set -- -a -b value rest
while getopts ab: opt; do
  case $opt in
    a) echo "option a" ;;
    b) echo "option b=$OPTARG" ;;
  esac
done
shift $((OPTIND - 1))
echo "remaining: $*" "count $#"
IFS=: read -r one two three <<EOF2
alpha:beta:gamma:delta
EOF2
echo "$one|$two|$three"
path=/usr/local/lib/libfoo.so.1
echo "${path##*/} ${path%/*} ${path%%.*} ${path#*/}"
list="a  b   c"
set -- $list
echo "$# fields: $1 $2 $3"
[ -d / ] && [ ! -f /nonexistent ] && test 3 -lt 5 && echo "tests pass"
command -v echo
i=0
while [ $i -lt 5 ]; do i=$((i + 1)); [ $i -eq 3 ] && continue; printf '%s ' $i; done
echo
(exit 7); echo "subshell status $?"
false | true; echo "pipeline status $?"
v=$(printf '%s' "x y"); echo "[$v]" "${unset_var:-default}" "${#v}"
eval 'echo evaluated $((1 << 10))'
exit 0
