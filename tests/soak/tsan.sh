#!/usr/bin/env bash
# ThreadSanitizer over the code where two threads meet: the stop and ponder flags written by
# the host while a search polls them, and the adapter's reader and search threads. Builds
# the library, the adapter, their test suites and the soak driver with -fsanitize=thread in
# build-tsan/ (g++ or clang), runs the API, host and UCI suites, then a few self-play games
# with pondering and stray stops; any report fails the run (about eight minutes).
#   tests/soak/tsan.sh [GAMES]
set -euo pipefail
cd "$(dirname "$0")/../.."
games=${1:-4}
dir=build-tsan
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread > /dev/null
cmake --build "$dir" --target test_api test_host test_uci vardle-uci vardle-soak -j"$(nproc)" > /dev/null

reports=$(mktemp -d)
# A report makes the instrumented program exit with status 66, which ends the run; the reports
# are shown however it ends.
show_reports() {
    if compgen -G "$reports/report*" > /dev/null; then
        cat "$reports"/report*
        echo "ThreadSanitizer: reports above"
        rm -rf "$reports"
        exit 1
    fi
    rm -rf "$reports"
}
trap show_reports EXIT
export TSAN_OPTIONS="halt_on_error=0 log_path=$reports/report"

for suite in test_api test_host test_uci; do
    echo "== ThreadSanitizer: $suite =="
    "$dir/$suite" --gtest_brief=1 | tail -n 1
done

echo "== ThreadSanitizer: $games self-play games =="
# The clocks are long enough for the slower instrumented build. Shown: the driver's summary, from
# the games and moves played through how the games ended to the faults counted.
"$dir/vardle-soak" --games "$games" --base-ms 4000 --increment-ms 100 --engine "$dir/vardle-uci" |
    sed -n '/^games [0-9]* of /,$p'

echo "ThreadSanitizer: no reports"
