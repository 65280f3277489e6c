#!/usr/bin/env bash
# Uses an installed tree (make install, or the unpacked Linux archive) as a program author
# would: builds the example host it ships through its vardle.pc and runs it, then runs the
# programs, which must find the tree's library through their own location and nothing of the
# build tree.
#   check_tree.sh ROOT
set -euo pipefail
root=$(realpath "$1")

fail() {
    echo "FAILED: $*"
    exit 1
}
command -v pkg-config >/dev/null || fail "pkg-config is missing (apt-get install pkg-config)"

pc=$(find "$root" -name vardle.pc)
[ -n "$pc" ] || fail "no vardle.pc in $root"
export PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir vardle)
[ "$(realpath "$(pkg-config --variable=includedir vardle)")" = "$root/include" ] ||
    fail "vardle.pc names $(pkg-config --variable=includedir vardle) as include directory"
[ -f "$root/include/vardle.h" ] || fail "no include/vardle.h"
for page in vardle.1 vardle-uci.1; do
    [ -f "$root/share/man/man1/$page" ] || fail "no man page share/man/man1/$page"
done
doc=$root/share/doc/vardle
for file in README.md LICENSE CHANGELOG.md docs/uci.md examples/minimal_host.c; do
    [ -f "$doc/$file" ] || fail "no share/doc/vardle/$file"
done

# The link name leads to the library whose soname a program records.
soname=$(objdump -p "$libdir/libvardle.so" | awk '$1 == "SONAME" { print $2 }')
[[ "$soname" =~ ^libvardle\.so\.[0-9]+$ ]] || fail "soname '$soname'"
[ -f "$libdir/$soname" ] || fail "no $soname beside libvardle.so"

# The example the tree ships, built as its comment says, warning-free as C99.
work=$(mktemp -d "${TMPDIR:-/tmp}/vardle-host-XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$doc/examples/minimal_host.c" \
    -o "$work/minimal_host" $(pkg-config --cflags --libs vardle)
objdump -p "$work/minimal_host" | grep -q "NEEDED *$soname" ||
    fail "minimal_host does not record $soname"
out=$(LD_LIBRARY_PATH="$libdir" "$work/minimal_host" 4 \
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4")
[ "$(echo "$out" | tail -n 1)" = "bestmove h5f7" ] || fail "minimal_host answered: $out"

# The programs, run from elsewhere with nothing in the library path. The adapter's search
# path holds only places relative to itself.
cd "$work"
runpath=$(objdump -p "$root/bin/vardle-uci" | awk '$1 == "RUNPATH" || $1 == "RPATH" { print $2 }')
[ -n "$runpath" ] || fail "vardle-uci has no search path for its library"
IFS=: read -r -a entries <<<"$runpath"
for entry in "${entries[@]}"; do
    [[ "$entry" == '$ORIGIN'* ]] || fail "vardle-uci searches $entry (runpath $runpath)"
done
found=$(env -u LD_LIBRARY_PATH ldd "$root/bin/vardle-uci" | grep libvardle)
[ "$(realpath -q "$(echo "$found" | awk '{ print $3 }')")" = "$(realpath "$libdir/$soname")" ] ||
    fail "vardle-uci: $found"
uci=$(printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 3\nquit\n' |
    env -u LD_LIBRARY_PATH "$root/bin/vardle-uci")
echo "$uci" | grep -q '^id name Quellbar 1.0$' || fail "vardle-uci named itself: $uci"
echo "$uci" | grep -Eq '^bestmove [a-h][1-8][a-h][1-8]' || fail "vardle-uci answered: $uci"
[ "$("$root/bin/vardle" perft 3 2>/dev/null | tail -n 1)" = "Nodes searched: 8902" ] ||
    fail "vardle perft 3"
version=$(pkg-config --modversion vardle)
[ "$("$root/bin/vardle" --version)" = "vardle $version" ] || fail "vardle --version"
[ "$("$root/bin/vardle-uci" --version)" = "vardle-uci $version" ] || fail "vardle-uci --version"
echo "built and ran minimal_host, vardle-uci and vardle $version from $root"
