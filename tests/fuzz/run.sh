#!/usr/bin/env bash
# Fuzzes the library's exports and the UCI adapter, SECONDS each (60 when not given):
#   tests/fuzz/run.sh 3600             both harnesses, an hour each
#   tests/fuzz/run.sh 600 exports      one of them (exports or uci)
# Builds them with clang in build-fuzz, grows a working corpus in build-fuzz/corpus/<harness>
# from the seeds in tests/fuzz/corpus/<harness> (the corpus carries over to the next run), and
# leaves any input that failed in build-fuzz/artifacts. Exits nonzero when one did.
# To replay an input with every call printed:
#   VARDLE_FUZZ_TRACE=1 build-fuzz/fuzz_exports build-fuzz/artifacts/exports-crash-...
set -euo pipefail
seconds=${1:-60}
shift || true
harnesses=${*:-exports uci}
cd "$(dirname "$0")/../.."
root=$PWD

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARDLE_FUZZ=ON -DVARDLE_TESTS=OFF >/dev/null
targets=()
for h in $harnesses; do targets+=("fuzz_$h"); done
cmake --build build-fuzz -j 2 --target "${targets[@]}"

status=0
for h in $harnesses; do
    corpus=$root/build-fuzz/corpus/$h
    mkdir -p "$corpus" "$root/build-fuzz/artifacts"
    cp -n tests/fuzz/corpus/"$h"/* "$corpus"/
    log=$root/build-fuzz/fuzz-$h.log
    # Leaks are looked for by the sanitizer tests and valgrind: the exports harness keeps an
    # engine from one input to the next, which the per-input leak check would take for a leak.
    leaks=1
    [ "$h" = exports ] && leaks=0
    echo "== fuzz_$h for $seconds s (log: $log) =="
    # The sanitizer clears the shadow of a large block by writing it, not by mapping fresh pages
    # over it: a new engine's tables then cost a third less. One process only, so the corpus is
    # never read back from the disk.
    if ! ASAN_OPTIONS=${ASAN_OPTIONS:-clear_shadow_mmap_threshold=1073741824} \
        build-fuzz/fuzz_"$h" "$corpus" -max_total_time="$seconds" -timeout=30 -reload=0 \
        -detect_leaks=$leaks -artifact_prefix="$root/build-fuzz/artifacts/$h-" \
        -print_final_stats=1 >"$log" 2>&1; then
        status=1
        grep -A30 -E '^(==[0-9]+==ERROR|\*\*\*|SUMMARY|.*runtime error)' "$log" | head -60
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$h: ${runs:-?} executions, ${speed:-?} per second, corpus $(ls "$corpus" | wc -l) inputs"
done
exit $status
