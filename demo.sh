#!/usr/bin/env bash
# The demo: news arrives. Builds Wrenfeld, makes a news directory under
# demo/run/ (made afresh each time), puts compressed batches of the demo
# articles into its incoming directory as a UUCP feed leaves them, unpacks
# them with karto and shows what arrived: in the reader when it is built and
# this is a terminal, else as a list per group.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
case "$top" in
*[[:space:]]*) echo "demo: the rc files take no blanks in paths; move the project out of '$top'" >&2; exit 1 ;;
esac

tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" >/dev/null

run=$top/demo/run
news=$run/news
rm -rf "$run"
mkdir -p "$news/newsbase" "$run/incoming" "$run/tmp" "$run/home"

# The demo groups, the groups their articles are cross-posted to most, and
# junk for the rest: name and base name of the group's files.
groups="comp.graphics:compgrap rec.autos:recautos rec.motorcycles:recmotor sci.crypt:scicrypt
sci.space:scispace talk.politics.guns:tpguns talk.politics.mideast:tpmideas
talk.politics.misc:tpmisc sci.astro:sciastro soc.culture.turkish:scturk
soc.culture.greek:scgreek talk.politics.soviet:tpsoviet misc.legal:misclegl junk:junk"
for g in $groups; do
  printf '%s %s 00000000 00000000\n' "${g%%:*}" "${g##*:}" >>"$news/active"
  : >"$news/newsbase/${g##*:}"
  : >"$news/newsbase/${g##*:}.IDX"
done
: >"$news/history"
# the groups the user may post to
for g in $groups; do [ "${g%%:*}" = junk ] || echo "${g%%:*}"; done >"$news/ng"

cat >"$run/uupc.rc" <<EOF
# UUPC system settings
mailserv=uunet
nodename=wrenhost
newsdir=$run/incoming
domain=wren.example.org
tempdir=$run/tmp
EOF
# the user's editor: $EDITOR, else the system's
editor=${EDITOR:-}
for e in editor nano vi; do
  if [ -z "$editor" ] && command -v "$e" >/dev/null; then editor=$e; fi
done
cat >"$run/personal.rc" <<EOF
mailbox=demo
name=Demo User
Organization=Wrenfeld Demo Site
Editor=${editor:-vi} %s
Home=$run/home
Signature=signature
Replyto=demo@wren.example.org
Aliases=$run/home/aliases
EOF
printf -- '-- \nDemo User, Wrenfeld Demo Site\n' >"$run/home/signature"
: >"$run/home/aliases"

# The feed: LZW batches as compress makes them and gzip batches, some with
# the "#! czadaror" line in front.
a=demo/articles
mk() { python3 tools/mkbatch.py -o "$run/incoming" --per-batch 25 "$@" >/dev/null; }
mk --format lzw --prefix a "$a/comp.graphics" "$a/rec.autos"
mk --format lzw --header --prefix b "$a/rec.motorcycles" "$a/sci.crypt"
mk --format gzip --prefix c "$a/sci.space" "$a/talk.politics.guns"
mk --format gzip --header --prefix d "$a/talk.politics.mideast" "$a/talk.politics.misc"
echo "demo: $(ls "$run/incoming" | wc -l) compressed batches of $(find "$a" -type f | wc -l) articles in $run/incoming"

# Nothing leaves the demo: its own mail, uux and uucp come first on PATH
# and keep what would have gone out in demo/run/outbox, numbered in the
# order it went: "N.mail" the message as mail would send it, "N.news" the
# article for the neighbour's rnews, "N.uucp" a file copied; "commands"
# lists each command line.
mkdir -p "$run/bin" "$run/outbox"
cat >"$run/bin/outbox-file" <<'EOF'
#!/bin/sh
# outbox-file KIND COMMAND ARGS...: the outbox's next file of that kind;
# the command line goes to "commands"
box=$(dirname "$0")/../outbox
n=$(($(ls "$box" | grep -c '^[0-9]') + 1))
kind=$1
shift
printf '%s\n' "$*" >>"$box/commands"
echo "$box/$n.$kind"
EOF
cat >"$run/bin/mail" <<'EOF'
#!/bin/sh
# demo stand-in for mail [-s subject] [-a header]... address: keeps the message
out=$("$(dirname "$0")/outbox-file" mail mail "$@")
to= subject= headers=
while [ $# -gt 0 ]; do
  case "$1" in
  -s) subject=$2; shift ;;
  -a) headers="$headers$2
"; shift ;;
  *) to=$1 ;;
  esac
  shift
done
{ printf 'To: %s\nSubject: %s\n%s\n' "$to" "$subject" "$headers"; cat; } >"$out"
EOF
cat >"$run/bin/uux" <<'EOF'
#!/bin/sh
# demo stand-in for uux -p ... neighbour!rnews: keeps the article
cat >"$("$(dirname "$0")/outbox-file" news uux "$@")"
EOF
cat >"$run/bin/uucp" <<'EOF'
#!/bin/sh
# demo stand-in for uucp [options] file neighbour!name: keeps the file
for last; do :; done
for a; do [ "$a" = "$last" ] || file=$a; done
cp "$file" "$("$(dirname "$0")/outbox-file" uucp uucp "$@")"
EOF
chmod +x "$run"/bin/*
export PATH="$run/bin:$PATH"

export UUPCNEWS=$news WRENRDRC=$run/personal.rc UUPCSYSRC=$run/uupc.rc UUPCUSRRC=$run/personal.rc
export WRENFELD_ROOT=$run
(cd "$run" && PATH="$top/build/bin:$PATH" "$top/build/bin/karto")
echo

if [ -x build/bin/wrenrd ] && [ -t 0 ] && [ -t 1 ]; then
  read -r -p "demo: the news has arrived; press ENTER to read it in wrenrd (ESC ends it) " _
  cd "$run" && exec "$top/build/bin/wrenrd"
fi

echo "demo: what arrived (in a terminal the demo opens the reader on it):"
while read -r name file lo hi; do
  count=$((10#$hi - 10#$lo))
  [ "$count" -gt 0 ] || continue
  printf '\n%-24s %4d articles\n' "$name" "$count"
  cut -c29- "$news/newsbase/$file.IDX" | sed 's/^ *//' | head -3 | sed 's/^/    /'
done <"$news/active"
echo
echo "demo: $(wc -l <"$news/history") cross-post records in $news/history"
