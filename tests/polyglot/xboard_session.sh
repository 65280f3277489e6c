#!/usr/bin/env bash
# vardle-uci behind PolyGlot, the UCI-to-xboard adapter that GUIs use: a short xboard session of
# analysis and a few moves of a game. Every thinking line PolyGlot forwards must be a line of
# moves (the engine's time decisions once reached xboard as analysis lines), and the game's
# moves must come.
#   tests/polyglot/xboard_session.sh BUILD_DIR [POLYGLOT]
set -euo pipefail
build=$(cd "${1:?usage: xboard_session.sh BUILD_DIR [POLYGLOT]}" && pwd)
polyglot=${2:-$(command -v polyglot || echo /usr/games/polyglot)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

coproc XBOARD { "$polyglot" -noini -ec "$build/vardle-uci" 2>&1; }
transcript="$work/transcript"
: >"$transcript"

say() { echo "$1" >&"${XBOARD[1]}"; }
# Reads PolyGlot's lines into the transcript until one matches $1 (an extended regex), for at
# most $2 seconds; the last line read is in $line.
await() {
    local until=$((SECONDS + $2))
    while ((SECONDS < until)); do
        if IFS= read -r -t 1 line <&"${XBOARD[0]}"; then
            echo "$line" >>"$transcript"
            if [[ $line =~ $1 ]]; then return 0; fi
        fi
    done
    echo "no line matching '$1' within $2 s; PolyGlot said:"
    cat "$transcript"
    exit 1
}

say xboard
say "protover 2"
await '^feature done=1' 20
say new
say post
say analyze
sleep 2
say exit
# A game of a few moves at ten seconds a game: the engine plays white. xboard tells the clocks
# (in centiseconds) before every move it asks for.
say new
say "level 0 0:10 0"
say post
say "time 1000"
say "otim 1000"
say go
for reply in e7e5 b8c6 g8f6; do
    await '^move ' 20
    say "time 900"
    say "otim 900"
    say "usermove $reply"
done
await '^move ' 20
say quit
wait "$XBOARD_PID" || true

# Thinking output is "depth score time nodes line"; the line's words must be moves in SAN, with
# "!" or "?" for a root move that failed high or low.
san='^([NBRQK]?[a-h]?[1-8]?x?[a-h][1-8](=[NBRQ])?|O-O(-O)?)[+#]?[!?]?$'
thinking=0
bad=0
while IFS= read -r entry; do
    [[ $entry =~ ^[0-9]+\ [-+]?[0-9]+\ [0-9]+\ [0-9]+\ (.*)$ ]] || continue
    thinking=$((thinking + 1))
    words=(${BASH_REMATCH[1]})
    ok=$((${#words[@]} > 0))
    for word in "${words[@]}"; do [[ $word =~ $san ]] || ok=0; done
    if ((!ok)); then
        echo "not a line of moves: $entry"
        bad=$((bad + 1))
    fi
done <"$transcript"
moves=$(grep -c '^move ' "$transcript" || true)
echo "PolyGlot forwarded $thinking thinking lines, $bad not lines of moves; the engine played $moves moves"
if ((thinking == 0 || bad > 0 || moves < 4)); then exit 1; fi
