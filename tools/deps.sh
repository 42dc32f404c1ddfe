#!/usr/bin/env bash
# Installs what Wrenfeld needs to build and test, when it is missing
# (Debian; as root, or through sudo when that is at hand).
set -euo pipefail

packages=()
need() { # need COMMAND-OR-FILE PACKAGE
  case "$1" in
    /*) [ -e "$1" ] || packages+=("$2") ;;
    *) command -v "$1" >/dev/null 2>&1 || packages+=("$2") ;;
  esac
}
need cmake cmake
need g++ g++
need make make
need python3 python3
need tmux tmux
need gzip gzip
need /usr/bin/compress ncompress
need /usr/include/gtest/gtest.h libgtest-dev
need /usr/include/gmock/gmock.h libgmock-dev
need /usr/include/ncurses.h libncurses-dev
need /usr/include/zlib.h zlib1g-dev
need clang-format-14 clang-format-14
need pandoc pandoc # the man pages
need /usr/sbin/uuxqt uucp # Taylor UUCP, for the tests with two private nodes
# the reader's character rules (widths, letter case) and the tmux tests need
# a UTF-8 locale: C.UTF-8, which comes with Debian's libc-bin
need /usr/lib/locale/C.utf8/LC_CTYPE libc-bin

[ ${#packages[@]} -eq 0 ] && exit 0
echo "deps: installing ${packages[*]}" >&2
run=()
[ "$(id -u)" -eq 0 ] || run=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq </dev/null
"${run[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" </dev/null
