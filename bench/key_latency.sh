#!/bin/sh
# Usage: sh bench/key_latency.sh build-rel/client/nemra [presses] [engine]
#
# Key press to screen: how long a typed character takes to show on the real
# client (in the account field of the title screen's login box) and, in the
# same run, on a bare SDL window running the plain SDL loop at the same frame
# rate (bench/reference/bare_window, 50 frames a second as the client's
# default options). Each press is one `xdotool type` into the focused window
# while bench/screen_watch.py reads the spot where the character shows every
# ~1 ms; the figure is the first change after the press started (xdotool's own
# start lies in both figures alike). A backspace takes the character away
# again, and the presses come at uneven times, so they meet every phase of the
# frame. Prints the best and the median of each and the difference of the
# medians against one frame period. The client must be built with
# -DNEMRA_LOGIN_PORT=7571.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
bench_on_display "$0" "$@"
bench_setup "$1" small
PRESSES=${2:-40}
ENGINE_ARGS=${3:+engine $3}
WATCH="$BENCH_HERE/screen_watch.py"
BARE="$BUILD/bench/bare_window"
[ -x "$BARE" ] || { echo "no $BARE (configure with -DNEMRA_BENCH=ON and build bare_window)"; exit 1; }
RATE=50
PERIOD_MS=$((1000 / RATE))

# Times $PRESSES typed characters at the region X Y W H into $WORK/$5.txt.
press_all() {
    : >"$WORK/$5.txt"
    for press in $(seq "$PRESSES"); do
        python3 "$WATCH" "$1" "$2" "$3" "$4" 0.25 --step 0.001 --changes -- xdotool type W >"$WORK/watch.txt"
        awk '/^changes at/ && NF >= 3 { print $3 }' "$WORK/watch.txt" >>"$WORK/$5.txt"
        xdotool key BackSpace
        # Uneven pauses: the next press meets another phase of the frame.
        sleep "0.$((120 + (press * 37) % 80))"
    done
    [ -s "$WORK/$5.txt" ] || fail "no press showed on the $5"
}

best() { sort -n | head -1; }

# The bare window, centred on the display; it flips its whole fill on a key.
"$BARE" "$RATE" >/dev/null 2>&1 &
CLIENT=$!
sleep 0.2
await_window
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
sleep 0.5
press_all 480 352 64 64 bare
stop

# The client at its title screen with the login box open: the spot is the
# first character of the account field, clear of the caret before and after.
FIELD_X=529 FIELD_Y=329 FIELD_W=5 FIELD_H=9
bench_start_server
bench_start_client $ENGINE_ARGS
click 78 $((768 - 206))
sleep 1
shot key-latency-login
press_all $FIELD_X $FIELD_Y $FIELD_W $FIELD_H client
stop

bare_median=$(median <"$WORK/bare.txt")
client_median=$(median <"$WORK/client.txt")
echo "bare SDL loop: best $(best <"$WORK/bare.txt") ms, median $bare_median ms ($(wc -l <"$WORK/bare.txt") presses)"
echo "client: best $(best <"$WORK/client.txt") ms, median $client_median ms ($(wc -l <"$WORK/client.txt") presses)"
echo "median difference $(awk -v a="$client_median" -v b="$bare_median" 'BEGIN { print a - b }') ms" \
    "(one frame period: $PERIOD_MS ms)"
