#!/usr/bin/env bash
# Calibrates vardle-uci's strength levels: a match, one game at a time, against Stockfish (Debian's
# stockfish, 15.1) with UCI_LimitStrength at a given UCI_Elo, from the openings of
# tools/strength_openings.pgn with each opening played twice, colours reversed.
#
#   tools/strength_match.sh ELO [STOCKFISH_ELO] [--games N] [--tc TC] [--out DIR]
#
# ELO is vardle-uci's UCI_Elo, or "full" for no limit; Stockfish plays at STOCKFISH_ELO (default
# ELO; required with "full"). Defaults: 48 games (every opening with both colours), 10+0.1.
# The last lines printed are fastchess's result, with the Elo difference and its margin from
# vardle-uci's side; the games go to DIR (default /tmp/strength-ELO-STOCKFISH_ELO).
# Environment: VARDLE_UCI (default build/vardle-uci), STOCKFISH (default /usr/games/stockfish),
# FASTCHESS (default: built by ../shared/tools/build_fastchess.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/strength_match.sh ELO|full [STOCKFISH_ELO] [--games N] [--tc TC] [--out DIR]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
elo=$1
shift
sf_elo=$elo
if [ $# -ge 1 ] && [[ $1 != --* ]]; then
    sf_elo=$1
    shift
fi
games=48
tc=10+0.1
out=""
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case $1 in
    --games) games=$2 ;;
    --tc) tc=$2 ;;
    --out) out=$2 ;;
    *) usage ;;
    esac
    shift 2
done
[[ $sf_elo =~ ^[0-9]+$ ]] || usage
[[ $elo == full || $elo =~ ^[0-9]+$ ]] || usage
[[ $games =~ ^[0-9]+$ ]] && [ "$games" -ge 2 ] || usage
out=${out:-/tmp/strength-$elo-$sf_elo}

uci=$(realpath -m "${VARDLE_UCI:-build/vardle-uci}")
stockfish=${STOCKFISH:-/usr/games/stockfish}
fastchess=${FASTCHESS:-$(../shared/tools/build_fastchess.sh)}
[ -x "$uci" ] || { echo "no $uci: run make build first" >&2; exit 2; }
[ -x "$stockfish" ] || { echo "no $stockfish: apt-get install stockfish" >&2; exit 2; }

vardle_options=()
if [ "$elo" != full ]; then
    vardle_options=(option.UCI_LimitStrength=true "option.UCI_Elo=$elo")
fi

mkdir -p "$out"
openings=$PWD/tools/strength_openings.pgn
# fastchess keeps its state (config.json) in the working directory: the output directory's.
cd "$out"
rm -f games.pgn config.json
echo "vardle-uci at $elo against Stockfish at $sf_elo: $games games at $tc, one at a time"
"$fastchess" \
    -engine cmd="$uci" name="vardle-$elo" "${vardle_options[@]}" \
    -engine cmd="$stockfish" name="stockfish-$sf_elo" option.UCI_LimitStrength=true \
    "option.UCI_Elo=$sf_elo" \
    -each tc="$tc" option.Hash=64 \
    -openings file="$openings" format=pgn order=sequential \
    -rounds $((games / 2)) -repeat -concurrency 1 \
    -pgnout file=games.pgn -ratinginterval 0 -report penta=false \
    >fastchess.log 2>&1 || { tail -n 20 fastchess.log; exit 1; }
sed -n '/^Results of/,$p' fastchess.log | tail -n 12
