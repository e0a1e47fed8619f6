#!/bin/sh
# Usage: sh bench/memory_play.sh build-rel/client/nemra [minutes] [small|full] [engine]
#
# The real client's memory during scripted play on the local test server's
# small world: the resident size (VmRSS from /proc, and RssAnon, its part that
# no file backs) every 30 s over ten minutes (by default) of play in a 1024x768
# window on engine 0 with the full-size data files. Each round of play walks
# with the arrow keys, walks a path by a click, opens the crate north-east of
# the start by a click with Ctrl and closes it, says "hi" and "bye" to the
# trader, opens the first public channel, and closes the trader's and the
# channel's tabs again; every fifth round the player logs out and in again.
# Prints the series, the last size, the growth from minute 2 to the end, and
# what the server saw the client do. The client must be built with
# -DNEMRA_LOGIN_PORT=7571.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
bench_on_display "$0" "$@"
bench_setup "$1" "${3:-full}"
MINUTES=${2:-10}
ENGINE=${4:-0}

# The map view of a 1024x768 window: fields of 56 pixels, the player's field
# centred at (422, 310).
field() { echo $((422 + 56 * $1)) $((310 + 56 * $2)); }

play_round() {
    keys Up
    typed hi
    keys Return
    sleep 1
    shot hi
    typed bye
    keys Return
    # The trader's talk went to its own channel; its tab closes again.
    keys ctrl+e
    keys Down
    keys Right Right
    keys Down Down
    keys Left Left
    keys Up Up
    # Crates stand two fields east and two north of the start.
    xdotool mousemove --window "$WINDOW" $(field 2 -2) keydown ctrl click 1 keyup ctrl
    sleep 1
    shot crate
    # Its box opens at the top of the side column's free part; its close button.
    click 1013 352
    click $(field -3 0)
    sleep 2
    click $(field 3 0)
    sleep 2
    keys ctrl+o
    sleep 1
    shot channel-list
    # The channel box stands in the middle of the window: its first line, then "Open".
    click 434 314
    click 539 491
    sleep 1
    shot channel
    keys ctrl+e
    shot round
}

bench_start_server
bench_start_client engine "$ENGINE"
bench_enter_game
SECONDS_PLAYED=$((MINUTES * 60))
: >"$WORK/rss.txt"
(
    for i in $(seq 0 $((SECONDS_PLAYED / 30))); do
        echo "$((i * 30)) $(rss_kb) $(anon_kb)" >>"$WORK/rss.txt"
        sleep 30
    done
) &
SAMPLER=$!
started=$(date +%s)
rounds=0
while [ $(($(date +%s) - started)) -lt "$SECONDS_PLAYED" ]; do
    kill -0 "$CLIENT" 2>/dev/null || fail "the client ended during play"
    play_round
    rounds=$((rounds + 1))
    # Steps a creature blocked move the player off the round's track; every
    # fifth round the player logs out and in again, back at the start.
    if [ $((rounds % 5)) -eq 0 ]; then
        keys ctrl+q
        await_count "CLIENT CQUITGAME" $((rounds / 5))
        sleep 2
        keys Return
        await_count GAME_RUNNING_CONFIRMED $((rounds / 5 + 1))
        sleep 2
    fi
done
wait $SAMPLER 2>/dev/null || true
kill -0 "$CLIENT" 2>/dev/null || fail "the client ended during play"

echo "resident size, engine $ENGINE, $DATA_SET data (seconds, VmRSS kB, of it RssAnon kB):"
cat "$WORK/rss.txt"
awk -v rounds="$rounds" '
    $1 == 120 { at2 = $2 }
    { last = $2; anon = $3; if ($1 >= 120 && $2 > most) most = $2 }
    END { printf "after %d rounds of play: %.1f MB (RssAnon %.1f MB); minute 2 to the end: %+d kB (highest after minute 2: %.1f MB)\n",
                 rounds, last / 1024, anon / 1024, last - at2, most / 1024 }' "$WORK/rss.txt"
for what in CGONORTH CGOPATH CUSEOBJECT CCLOSECONTAINER CTALK CJOINCHANNEL CLEAVECHANNEL CQUITGAME; do
    printf "%s %s  " "$what" "$(grep -c "^CLIENT $what " "$WORK/server.log" || true)"
done
echo
if grep -q "^FAIL" "$WORK/server.log"; then grep "^FAIL" "$WORK/server.log" | head -5; fi
