# The shell on its own features: pipelines, redirections, here-documents, traps, globbing,
# functions, arithmetic, background jobs and wait, parameter expansion.
set -e
echo "one two three" | tr ' ' '\n' | sort -r | head -2
x=$((3 * 7 + 1)); echo "arith $x"
f() { local y; y="$1-$2"; echo "func $y"; return 3; }
f a b || echo "status $?"
cat <<END
here $x
  indented
END
tmp=${TMPDIR:-/tmp}/dash_test_$$
mkdir -p "$tmp" && cd "$tmp"
touch a.c b.c c.h
echo glob: *.c
for f in *.h; do echo "loop $f"; done
echo redirected > out.txt; read line < out.txt; echo "read $line"
trap 'echo trapped' USR1
kill -USR1 $$
( sleep 0; exit 4 ) & wait $! || echo "bg status $?"
case "abc" in a*) echo case-match;; esac
cd / && rm -rf "$tmp"
printf '%s %d %05.1f\n' str 42 3.14159
echo ${PWD#/} ${#HOME} "$(echo nested $(echo deep))"
