#!/usr/bin/env bash
# The proof of the release archives: each is unpacked into an empty directory and used from
# there, with no build folder on any path.
#   - the Linux archive: vardle bench 6 gives the build's signature, the tree passes the checks
#     of an installed tree (tests/install/check_tree.sh: a C host built against its vardle.h
#     and vardle.pc, a UCI session, the versions);
#   - the Windows zips hold their files, and the x64 vardle-uci.exe answers a UCI session
#     under wine.
#   dist_test.sh [DIST_DIR [BUILD_DIR]]     (defaults: dist, build)
set -euo pipefail
source=$(realpath "$(dirname "$0")/../..")
dist=$(realpath "${1:-$source/dist}")
build=$(realpath "${2:-$source/build}")

fail() {
    echo "FAILED: $*"
    exit 1
}

(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
linux=$(cd "$dist" && ls vardle-*-linux-x86_64.tar.gz)
version=${linux#vardle-}
version=${version%-linux-x86_64.tar.gz}
for arch in x86 x64; do
    [ -f "$dist/vardle-$version-windows-$arch.zip" ] || fail "no vardle-$version-windows-$arch.zip"
done
expected=$("$build/vardle" bench 6 2>/dev/null | sed -n 's/^Nodes searched: //p')

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/vardle-unpacked-XXXXXX")")
trap 'rm -rf "$work"' EXIT
# Nothing from the build or the source tree may be reached from here on.
export PATH=/usr/local/bin:/usr/bin:/bin
unset LD_LIBRARY_PATH PKG_CONFIG_PATH
cd "$work"

tar -xzf "$dist/$linux"
root=$work/vardle-$version-linux-x86_64
[ -d "$root" ] || fail "$linux does not unpack into vardle-$version-linux-x86_64/"
signature=$("$root/bin/vardle" bench 6 2>/dev/null | sed -n 's/^Nodes searched: //p')
[ "$signature" = "$expected" ] ||
    fail "the archive's vardle bench 6 searched $signature nodes, the build's $expected"
echo "archive's vardle bench 6: $signature nodes, as the build"
bash "$source/tests/install/check_tree.sh" "$root"

for arch in x86 x64; do
    name=vardle-$version-windows-$arch
    cmake -E tar xf "$dist/$name.zip"
    for file in Vardle.dll vardle-uci.exe include/vardle.h README.md LICENSE CHANGELOG.md \
        docs/uci.md examples/minimal_host.c; do
        [ -f "$name/$file" ] || fail "$name.zip holds no $file"
    done
done

# wine runs the 64-bit programs here; the prefix is made in the empty directory (about twenty
# seconds) unless VARDLE_WINEPREFIX names one to reuse.
command -v wine >/dev/null || fail "wine is missing (apt-get install wine64)"
export WINEPREFIX=${VARDLE_WINEPREFIX:-$work/wine-prefix} WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml=
cd "$work/vardle-$version-windows-x64"
uci=$(printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 4\nquit\n' |
    timeout 300 wine vardle-uci.exe 2>/dev/null | tr -d '\r')
echo "$uci" | grep -q '^id name Quellbar 1.0$' || fail "vardle-uci.exe named itself: $uci"
echo "$uci" | grep -Eq '^bestmove [a-h][1-8][a-h][1-8]' || fail "vardle-uci.exe answered: $uci"
echo "unpacked and ran the archives of Vardle $version"
