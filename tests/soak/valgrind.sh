#!/usr/bin/env bash
# Valgrind's memcheck over `vardle bench 4` and a short UCI session (a timed game move, a
# ponder search turned into ours, an analysis stopped, a new hash size): any error, and any
# block lost for good, fails the run. Uses the Release build in build/ (make build first).
#   tests/soak/valgrind.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
memcheck=(valgrind --tool=memcheck --error-exitcode=1 --leak-check=full
          --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect -q)

echo "== memcheck: vardle bench 4 =="
"${memcheck[@]}" build/vardle bench 4 | tail -n 2

echo "== memcheck: a UCI session =="
# Each search is given time to finish under valgrind before the next command arrives.
{
    printf 'uci\nsetoption name Hash value 8\nisready\nucinewgame\n'
    printf 'position startpos moves e2e4 e7e5\ngo wtime 3000 btime 3000 winc 100 binc 100\n'
    sleep 20
    printf 'position startpos moves e2e4 e7e5 g1f3\ngo ponder wtime 3000 btime 3000\n'
    sleep 3
    printf 'ponderhit\n'
    sleep 15
    printf 'position fen 4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1\ngo infinite\n'
    sleep 5
    printf 'stop\nsetoption name Hash value 2\nisready\n'
    printf 'position startpos\ngo depth 3\n'
    sleep 20
    printf 'quit\n'
} | "${memcheck[@]}" build/vardle-uci | grep -E '^(bestmove|readyok)'
echo "memcheck: no errors"
