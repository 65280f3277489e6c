#!/usr/bin/env bash
# The 32-bit x86 build must search the same tree as the 64-bit one. Builds vardle with -m32
# (cmake/linux-i386.cmake) and compares it, run under qemu-i386, with the 64-bit vardle:
#   - the perft suite within a node budget (and every count as the suite states it),
#   - the bench signature at depth 8, position by position,
#   - the whole evaluation breakdown of each position in tests/i386/positions.fen,
#   - a search to depth 10 of the first of those positions, report by report.
# Usage: tests/i386/compare.sh [VARDLE64]    (default build/vardle, built when missing)
# JOBS (default 4) builds the 32-bit program in I386_BUILD (default build-i386);
# PERFT_MAX_NODES (default 100000000) is the largest perft count tried.
# Needs g++-multilib and qemu-user.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-4}
build32=${I386_BUILD:-build-i386}
vardle64=${1:-build/vardle}
perft_budget=${PERFT_MAX_NODES:-100000000}
positions=tests/i386/positions.fen
analysed=$(grep -v '^#' "$positions" | grep -m 1 .)

if ! command -v qemu-i386 >/dev/null; then
    echo "qemu-i386 is missing: apt-get install qemu-user"
    exit 2
fi
if [ ! -x "$vardle64" ]; then
    [ $# -eq 0 ] || { echo "no program $vardle64"; exit 2; }
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$jobs" --target vardle >/dev/null
fi
# The program alone: no tests, and no tablebase library (Debian's is 64-bit only).
cmake -S . -B "$build32" -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake -DCMAKE_BUILD_TYPE=Release \
    -DVARDLE_TESTS=OFF -DVARDLE_USE_GAVIOTA=OFF --no-warn-unused-cli ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build32" -j "$jobs" --target vardle >/dev/null
vardle32=$build32/vardle
# Byte 4 of an ELF file is its class: 1 for 32-bit.
if [ "$(od -An -tx1 -j4 -N1 "$vardle32" | tr -d ' ')" != 01 ]; then
    echo "$vardle32 is not a 32-bit program"
    exit 1
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The checks, each given the command that runs a vardle; their output without timings is
# compared. run writes BITS.CHECK and its exit status BITS.CHECK.rc.
perft() { "$@" perft --epd tests/suites/perft.epd --max-nodes "$perft_budget" 2>/dev/null; }
bench() { "$@" bench 8 2>&1 | grep -v -e '^Nodes/second' -e '^Total time'; }
evals() {
    local fen
    grep -v '^#' "$positions" | grep . | while IFS= read -r fen; do
        "$@" eval --fen "$fen" </dev/null || echo "exit status $?"
    done
}
analyse() {
    "$@" analyse --fen "$analysed" --depth 10 --tb "" |
        sed -E 's/ +nps +[0-9]+//; s/ +time +[0-9.]+s//'
}
run() {
    local bits=$1 check=$2
    shift 2
    set +e -o pipefail
    "$check" "$@" >"$out/$bits.$check"
    echo $? >"$out/$bits.$check.rc"
}

checks=(perft bench evals analyse)
# Emulated runs are several times slower than native ones: all of them side by side.
for check in "${checks[@]}"; do
    run 64 "$check" "$vardle64" &
    run 32 "$check" qemu-i386 "$vardle32" &
done
wait

failed=0
for check in "${checks[@]}"; do
    for bits in 64 32; do
        if [ "$(cat "$out/$bits.$check.rc")" != 0 ]; then
            echo "$check: the $bits-bit program failed"
            tail -n 5 "$out/$bits.$check"
            failed=1
        fi
    done
    if ! diff -u --label 64-bit --label 32-bit "$out/64.$check" "$out/32.$check" >"$out/diff"; then
        echo "$check: the 32-bit program differs from the 64-bit one"
        head -n 40 "$out/diff"
        failed=1
    fi
done
[ $failed = 0 ] || exit 1

evaluated=$(grep -c '^Final evaluation' "$out/32.evals")
echo "i386: perft $(sed -n 's/^passed //p' "$out/32.perft") records" \
    "($(sed -n 's/^Nodes searched: //p' "$out/32.perft") leaves), bench 8" \
    "$(sed -n 's/^Nodes searched: //p' "$out/32.bench") nodes, $evaluated evaluations," \
    "depth 10 $(sed -n 's/^nodes \([0-9]*\).*/\1/p' "$out/32.analyse") nodes: as on 64-bit"
