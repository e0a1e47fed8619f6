#!/bin/sh
# Usage: sh bench/game_cpu.sh build-rel/client/nemra [seconds] [runs] [engines] [small|full]
#
# The real client's processor use on the game screen with the world moving: the
# local test server's creatures walk about every 1.2 s and the player steps
# east or west every 10 s, in a 1024x768 window at the 50 fps cap, with the
# full-size data files. Prints the share of one core the client used over 60 s
# (by default), and the virtual display server's share beside it, for each run
# of each engine (by default "0 1 2"; engines 1 and 2 draw with Mesa's software
# OpenGL there), and the median of the runs (3 by default). The client must be
# built with -DNEMRA_LOGIN_PORT=7571.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
bench_on_display "$0" "$@"
bench_setup "$1" "${5:-full}"
SECONDS_MEASURED=${2:-60}
RUNS=${3:-3}
ENGINES=${4:-0 1 2}
HZ=$(getconf CLK_TCK)
# Engine 2 refuses Mesa's software OpenGL unless told to take it.
export NEMRA_MESA_COUNTS_AS_HARDWARE=1
# The display server xvfb-run started for this script.
XSERVER=$(pgrep -n -f "Xvfb $DISPLAY " || true)

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The share of one core between two tick counts over the measured time.
share() { awk -v a="$1" -v b="$2" -v hz="$HZ" -v s="$3" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }'; }

for engine in $ENGINES; do
    : >"$WORK/shares.txt"
    for run in $(seq "$RUNS"); do
        bench_start_server
        bench_start_client engine "$engine"
        bench_enter_game
        sleep 3
        client=$(cpu_ticks)
        display=$(ticks_of "${XSERVER:-0}")
        started=$(date +%s)
        from=$(date +%s.%N)
        step=0
        while [ $(($(date +%s) - started)) -lt "$SECONDS_MEASURED" ]; do
            sleep 5
            if [ $((step % 2)) -eq 0 ]; then direction=Right; else direction=Left; fi
            xdotool key --window "$WINDOW" "$direction"
            step=$((step + 1))
            sleep 5
        done
        elapsed=$(awk -v a="$from" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
        client=$(share "$client" "$(cpu_ticks)" "$elapsed")
        display=$(share "$display" "$(ticks_of "${XSERVER:-0}")" "$elapsed")
        kill -0 "$CLIENT" 2>/dev/null || fail "the client ended during the measure"
        echo "engine $engine run $run: client $client% of one core, display server $display%"
        echo "$client" >>"$WORK/shares.txt"
        stop
    done
    echo "engine $engine: median $(median <"$WORK/shares.txt")% of one core over $SECONDS_MEASURED s ($DATA_SET data)"
done
