#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it as a program author would: builds
# examples/minimal_host.c through pkg-config and runs it, then runs the installed programs,
# which must find the installed library and nothing of the build tree.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

fail() {
    echo "FAILED: $*"
    exit 1
}
command -v pkg-config >/dev/null || fail "pkg-config is missing (apt-get install pkg-config)"

prefix=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/vardle-install-XXXXXX")")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

pc=$(find "$prefix" -name vardle.pc)
[ -n "$pc" ] || fail "no vardle.pc installed"
export PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir vardle)
[ "$(realpath "$(pkg-config --variable=includedir vardle)")" = "$prefix/include" ] ||
    fail "vardle.pc names $(pkg-config --variable=includedir vardle) as include directory"
[ -f "$prefix/include/vardle.h" ] || fail "no include/vardle.h"

# The link name leads to the library whose soname a program records.
soname=$(objdump -p "$libdir/libvardle.so" | awk '$1 == "SONAME" { print $2 }')
[[ "$soname" =~ ^libvardle\.so\.[0-9]+$ ]] || fail "soname '$soname'"
[ -f "$libdir/$soname" ] || fail "no $soname beside libvardle.so"

# The example, built as its comment says, warning-free as C99.
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$source/examples/minimal_host.c" \
    -o "$prefix/minimal_host" $(pkg-config --cflags --libs vardle)
objdump -p "$prefix/minimal_host" | grep -q "NEEDED *$soname" ||
    fail "minimal_host does not record $soname"
out=$(LD_LIBRARY_PATH="$libdir" "$prefix/minimal_host" 4 \
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4")
[ "$(echo "$out" | tail -n 1)" = "bestmove h5f7" ] || fail "minimal_host answered: $out"

# The installed programs, run from elsewhere with nothing in the library path.
cd "$prefix"
found=$(env -u LD_LIBRARY_PATH ldd bin/vardle-uci | grep libvardle)
[ "$(realpath -q "$(echo "$found" | awk '{ print $3 }')")" = "$(realpath "$libdir/$soname")" ] ||
    fail "vardle-uci: $found"
uci=$(printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 3\nquit\n' |
    env -u LD_LIBRARY_PATH bin/vardle-uci)
echo "$uci" | grep -Eq '^bestmove [a-h][1-8][a-h][1-8]' || fail "vardle-uci answered: $uci"
[ "$(bin/vardle perft 3 2>/dev/null | tail -n 1)" = "Nodes searched: 8902" ] || fail "vardle perft 3"
echo "installed, built and ran minimal_host, vardle-uci and vardle from $prefix"
