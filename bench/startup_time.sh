#!/bin/sh
# Usage: sh bench/startup_time.sh build-rel/client/nemra [runs] [small|full] [engine] [other-nemra]
#
# Two waiting times of the real client on a virtual display, with the full-size
# data files beside it (or the small set) and the local test server on
# loopback, each run with fresh user data:
#  - start: from starting the program to the title screen standing still (the
#    centre of the screen first showing what it shows 8 s later);
#  - enter: from Enter in the character list to the first game frame (the
#    player's field first showing what it shows 4 s later), and to the test
#    server's GAME_RUNNING_CONFIRMED line (the client's last login message read).
# The screen is read straight from the display every ~2 ms (bench/screen_watch.py).
# The engine is chosen automatically unless one is named. Each run also times a
# bare SDL window (bench/reference/bare_window, built beside the benchmarks) to
# its first frame the same way, the reference for the start. With another build
# of the client named (an older one, say), each run times its start to the title
# screen too, right after this build's, for a before-and-after in one run.
# Prints each run and the medians. The clients must be built with
# -DNEMRA_LOGIN_PORT=7571.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
bench_on_display "$0" "$@"
bench_setup "$1" "${3:-full}"
RUNS=${2:-3}
ENGINE_ARGS=${4:+engine $4}
WATCH="$BENCH_HERE/screen_watch.py"
BARE="$BUILD/bench/bare_window"
[ -x "$BARE" ] || { echo "no $BARE (configure with -DNEMRA_BENCH=ON and build bare_window)"; exit 1; }
OTHER=""
if [ -n "${5:-}" ]; then
    [ -x "$5" ] || { echo "no program at $5"; exit 1; }
    # Beside the same data files, as this build.
    mkdir -p "$WORK/other"
    cp "$5" "$WORK/other/nemra"
    for file in Nemra.dat Nemra.spr Nemra.pic; do ln -s "$DATA/$file" "$WORK/other/$file"; done
    OTHER="$WORK/other/nemra"
fi

# Starts the client at $1 with fresh user data; STARTED is its time to the
# title screen, CLIENT its process.
time_start() {
    bench_fresh_user
    python3 "$WATCH" 448 320 128 128 8 --output "$WORK/client.log" -- "$1" $ENGINE_ARGS >"$WORK/watch.txt"
    CLIENT=$(awk '/^pid/ { print $2 }' "$WORK/watch.txt")
    [ -n "$CLIENT" ] || fail "the client ended during its start"
    STARTED=$(awk '/^settled/ { print $2 }' "$WORK/watch.txt")
}

: >"$WORK/start.txt"
: >"$WORK/bare.txt"
: >"$WORK/enter.txt"
: >"$WORK/running.txt"
: >"$WORK/other.txt"
for run in $(seq "$RUNS"); do
    python3 "$WATCH" 448 320 128 128 3 -- "$BARE" >"$WORK/watch.txt"
    bare=$(awk '/^settled/ { print $2 }' "$WORK/watch.txt")
    BARE_PID=$(awk '/^pid/ { print $2 }' "$WORK/watch.txt")
    [ -n "$BARE_PID" ] || fail "the bare window ended during its start"
    kill "$BARE_PID"
    while kill -0 "$BARE_PID" 2>/dev/null; do sleep 0.05; done
    echo "$bare" >>"$WORK/bare.txt"
    bench_start_server
    time_start "$NEMRA"
    start=$STARTED
    bench_await_window
    bench_to_character_list
    # The player's field, below the welcome text, at the middle of the map.
    python3 "$WATCH" 404 312 40 24 4 --log "$WORK/server.log" --line GAME_RUNNING_CONFIRMED -- \
        xdotool key --window "$WINDOW" Return >"$WORK/watch.txt"
    enter=$(awk '/^settled/ { print $2 }' "$WORK/watch.txt")
    running=$(awk '/^line/ { print $2 }' "$WORK/watch.txt")
    [ "$running" != never ] || fail "the client never entered the game"
    echo "run $run: bare SDL window $bare ms; start to title screen $start ms" \
        "($(awk -v a="$start" -v b="$bare" 'BEGIN { printf "%.1f", a / b }')x); Enter to first game frame $enter ms" \
        "(GAME_RUNNING_CONFIRMED after $running ms)"
    echo "$start" >>"$WORK/start.txt"
    echo "$enter" >>"$WORK/enter.txt"
    echo "$running" >>"$WORK/running.txt"
    stop
    if [ -n "$OTHER" ]; then
        time_start "$OTHER"
        other=$STARTED
        stop
        echo "run $run: other build: start to title screen $other ms" \
            "($(awk -v a="$other" -v b="$bare" 'BEGIN { printf "%.1f", a / b }')x)"
        echo "$other" >>"$WORK/other.txt"
    fi
done
bare=$(median <"$WORK/bare.txt")
start=$(median <"$WORK/start.txt")
echo "median of $RUNS ($DATA_SET data): bare SDL window $bare ms; start to title screen $start ms" \
    "($(awk -v a="$start" -v b="$bare" 'BEGIN { printf "%.1f", a / b }')x the bare window);" \
    "Enter to first game frame $(median <"$WORK/enter.txt") ms" \
    "(GAME_RUNNING_CONFIRMED $(median <"$WORK/running.txt") ms)"
if [ -n "$OTHER" ]; then
    other=$(median <"$WORK/other.txt")
    echo "median of $RUNS, other build: start to title screen $other ms" \
        "($(awk -v a="$other" -v b="$bare" 'BEGIN { printf "%.1f", a / b }')x the bare window)"
fi
