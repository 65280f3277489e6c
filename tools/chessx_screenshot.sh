#!/usr/bin/env bash
# Makes docs/images/chessx-analysis.png: ChessX, Debian's chess database GUI, analysing two
# lines with vardle-uci after 1.e4 e5 2.Nf3 Nc6 3.Bb5 a6, on a virtual screen.
#   apt-get install chessx xvfb xdotool imagemagick x11-utils
#   tools/chessx_screenshot.sh [VARDLE_UCI [OUT.png]]     (defaults: build/vardle-uci)
# The clicks and drags are placed for ChessX 1.4.6 on a 1280x800 screen.
set -euo pipefail
cd "$(dirname "$0")/.."
uci=$(realpath "${1:-build/vardle-uci}")
out=$(realpath -m "${2:-docs/images/chessx-analysis.png}")
home=$(mktemp -d "${TMPDIR:-/tmp}/vardle-chessx-XXXXXX")
trap 'rm -rf "$home"' EXIT

# ChessX's engine list, as its Preferences dialog writes it, and no offer to download a
# database.
mkdir -p "$home/.config/chessx"
cat >"$home/.config/chessx/chessx.ini" <<INI
[%General]
BuiltinDbInstalled=true

[Engines]
0\\Command=$uci
0\\Directory=$(dirname "$uci")
0\\Name=Vardle
0\\Protocol=UCI
INI

cat >"$home/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
/usr/games/chessx & gui=$!
sleep 10
main=$(xwininfo -root -children | awk '/ChessX"/ { print $1; exit }')
xdotool windowsize "$main" 1280 800
sleep 1
xdotool mousemove 795 311 click 1      # a click in the window gives it the keyboard
sleep 2
xdotool key ctrl+F2                    # View > Analysis 1, which opens floating
sleep 2
# Drag the analysis window by its title into the bottom of the main window.
xdotool mousemove 30 10 mousedown 1 sleep 0.3 mousemove 200 300 sleep 0.3 \
    mousemove 400 700 sleep 0.3 mousemove 500 760 sleep 0.5 mouseup 1
sleep 2
square() {
    local file=$(($(printf '%d' "'$1") - 97))
    echo "$((379 + file * 44)) $((141 + (8 - $2) * 44))"
}
for move in e2e4 e7e5 g1f3 b8c6 f1b5 a7a6; do
    xdotool mousemove $(square "${move:0:1}" "${move:1:1}") mousedown 1 sleep 0.2 \
        mousemove $(square "${move:2:1}" "${move:3:1}") sleep 0.2 mouseup 1
    sleep 0.7
done
xdotool mousemove 64 558 click --repeat 3 --delay 60 1 key ctrl+a type 2   # Lines: 2
xdotool key Return
sleep 0.5
xdotool mousemove 1236 558 click 1     # Analyze
sleep 15
import -window root "$HOME/screen.png"
kill "$gui"
SESSION
chmod +x "$home/session.sh"
HOME=$home xvfb-run -a -s "-screen 0 1280x800x24" "$home/session.sh" >/dev/null 2>&1
convert "$home/screen.png" -resize 80% -colors 48 "PNG8:$out"
echo "wrote $out"
