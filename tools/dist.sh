#!/usr/bin/env bash
# Writes the release archives into dist/ from builds already made (make dist makes them first):
#   dist/vardle-VERSION-linux-x86_64.tar.gz   the profile-guided build of build-pgo/ (make pgo)
#                                             as installed: bin/ lib/ include/ share/
#   dist/vardle-VERSION-windows-x86.zip       build-windows/x86/ and x64/ (make windows):
#   dist/vardle-VERSION-windows-x64.zip       Vardle.dll beside vardle-uci.exe
#   dist/SHA256SUMS
# The profile-guided programs must search the same tree as the ordinary build of build/: the
# two bench signatures are compared first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
pgo=${PGO_BUILD:-build-pgo}
windows=${WINDOWS_BUILD:-build-windows}
out=${DIST:-dist}

fail() {
    echo "dist: $*" >&2
    exit 1
}
for program in "$build/vardle" "$pgo/vardle" "$pgo/vardle-uci" "$windows/x86/Vardle.dll" \
    "$windows/x64/Vardle.dll" "$windows/x86/vardle-uci.exe" "$windows/x64/vardle-uci.exe"; do
    [ -f "$program" ] || fail "$program is missing (make build pgo windows, or make dist)"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$pgo/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $pgo/CMakeCache.txt"

signature() { "$1" bench 2>/dev/null | sed -n 's/^Nodes searched: //p'; }
ordinary=$(signature "$build/vardle")
guided=$(signature "$pgo/vardle")
[ -n "$ordinary" ] && [ "$ordinary" = "$guided" ] ||
    fail "bench signature of $pgo ('$guided') differs from $build's ('$ordinary')"
echo "bench signature $guided in both builds"

rm -rf "$out"
mkdir -p "$out"
staging=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/vardle-dist-XXXXXX")")
trap 'rm -rf "$staging"' EXIT

linux=vardle-$version-linux-x86_64
cmake --install "$pgo" --prefix "$staging/$linux" >/dev/null
tar -C "$staging" -czf "$out/$linux.tar.gz" --owner=0 --group=0 --sort=name "$linux"

for arch in x86 x64; do
    name=vardle-$version-windows-$arch
    mkdir -p "$staging/$name/include" "$staging/$name/examples"
    cp "$windows/$arch/Vardle.dll" "$windows/$arch/vardle-uci.exe" "$staging/$name/"
    cp include/vardle.h "$staging/$name/include/"
    cp examples/minimal_host.c "$staging/$name/examples/"
    cp README.md LICENSE CHANGELOG.md "$staging/$name/"
    cp -r docs "$staging/$name/docs"
    rm -rf "$staging/$name/docs/man"
    (cd "$staging" && cmake -E tar cf "$OLDPWD/$out/$name.zip" --format=zip "$name")
done

(cd "$out" && sha256sum -- *.tar.gz *.zip >SHA256SUMS)
ls -l "$out"
