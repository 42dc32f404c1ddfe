#!/usr/bin/env bash
# install_test.sh BUILD-DIR SOURCE-DIR: installs the build into a fresh
# prefix and follows the README's road from there: a site made by the
# installed wrenfeld-site, its env.sh, a gzip batch, the installed karto.
set -euo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || fail "cmake --install failed"
programs=$prefix/libexec/wrenfeld
for program in karto zadaror wrenrd expire grpheal wrenfeld-site; do
  [ -x "$programs/$program" ] || fail "no $programs/$program"
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$programs/$program")" ] ||
    fail "$prefix/bin/$program does not lead to $programs/$program"
done
for program in compress rnews; do
  [ -x "$programs/$program" ] || fail "no $programs/$program"
  # the system's compress and a news server's rnews stay what PATH finds
  [ ! -e "$prefix/bin/$program" ] || fail "$program on PATH would stand in for the system's"
done
if command -v pandoc >/dev/null; then
  for page in man1/karto.1 man1/zadaror.1 man1/wrenrd.1 man1/expire.1 man1/grpheal.1 \
    man1/wrenfeld-site.1 man5/wrenfeld.5; do
    [ -s "$prefix/share/man/$page" ] || fail "no man page $page"
  done
  grep -q '^\.SH NAME' "$prefix/share/man/man1/karto.1" || fail "karto.1 has no NAME section"
fi
for file in uupc.rc personal.rc env.sh active ng; do
  [ -s "$prefix/share/doc/wrenfeld/examples/$file" ] || fail "no example $file"
done

# the installed programs only, and nothing of the build
site=$tmp/site
env -i HOME="$tmp" USER=fred EDITOR=vi PATH="$prefix/bin:/usr/bin:/bin" \
  wrenfeld-site init "$site" --node wrenhost --domain wren.example.org --neighbour uunet \
  --groups sci.space >"$tmp/init.log" || fail "wrenfeld-site init failed: $(cat "$tmp/init.log")"
python3 "$source/tools/mkbatch.py" -o "$site/incoming" --format gzip \
  "$source/demo/articles/sci.space" >/dev/null
env -i HOME="$tmp" PATH="$prefix/bin:/usr/bin:/bin" bash -c \
  ". '$site/env.sh' && cd '$site' && karto && wrenfeld-site check" >"$tmp/run.log" 2>&1 ||
  fail "karto or check on the installed site failed: $(cat "$tmp/run.log")"
grep -q '^sci.space scispace 00000000 00000040$' "$site/news/active" ||
  fail "the batch was not filed: $(cat "$site/news/active")"
