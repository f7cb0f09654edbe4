#!/bin/sh
# Builds the test's catalogues with the gettext tools (msgfmt) and an X/Open catalogue, then runs
# the program on them.
set -e
prog=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
po() { # directory domain, then the catalogue's text on standard input
  mkdir -p "$dir/$1/LC_MESSAGES"
  msgfmt -o "$dir/$1/LC_MESSAGES/$2.mo" -
}
po de_DE@euro app <<'P'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
msgid "hello"
msgstr "Hallo (Euro)"
P
po de_DE app <<'P'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
msgid "hello"
msgstr "Hallo (DE)"
msgid "only here"
msgstr "nur hier"
P
po de other <<'P'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
msgid "hello"
msgstr "Hallo (de)"
msgid "file"
msgid_plural "files"
msgstr[0] "Datei"
msgstr[1] "Dateien"
P
po ru app <<'P'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\n"
msgid "file"
msgid_plural "files"
msgstr[0] "файл"
msgstr[1] "файла"
msgstr[2] "файлов"
P
po xx app <<'P'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(10/(n-3))%2;\n"
msgid "file"
msgid_plural "files"
msgstr[0] "form0"
msgstr[1] "form1"
P
# An X/Open catalogue: set 1 with messages 1 and 3, set 2 with message 1.
mkdir -p "$dir/fr"
python3 - "$dir/fr/greet.cat" <<'P'
import struct, sys
sets = {1: {1: b"bonjour", 3: b"salut"}, 2: {1: b"deux"}}
strings = b""
msgs = b""
settab = b""
index = 0
for s in sorted(sets):
    settab += struct.pack(">III", s, len(sets[s]), index)
    for m in sorted(sets[s]):
        msgs += struct.pack(">III", m, 0, len(strings))
        strings += sets[s][m] + b"\0"
        index += 1
body = settab + msgs + strings
header = b"\xff\x88\xff\x89" + struct.pack(">IIII", len(sets), len(body), len(settab), len(settab) + len(msgs))
open(sys.argv[1], "wb").write(header + body)
P
printf 'garbage, not a catalogue' > "$dir/fr/bad.cat"
exec $KEST_RUN "$prog" "$dir"
