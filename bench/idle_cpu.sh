#!/bin/sh
# The client's processor use while it idles: the real program on its title
# screen, engine 0, in a 1024x768 window on a virtual display at the 50 fps
# cap. Prints the share of one core it used over the measured seconds.
#
#   sh bench/idle_cpu.sh build-rel/client/nemra [seconds]
set -eu
NEMRA=${1:?the nemra program}
SECONDS_MEASURED=${2:-20}
WORK=$(mktemp -d)
CLIENT=""
trap 'kill $CLIENT 2>/dev/null || true; sleep 1; rm -rf "$WORK"' EXIT INT TERM

cat >"$WORK/run.sh" <<INNER
XDG_DATA_HOME="$WORK/data" "$NEMRA" engine 0 gamemaster &
CLIENT=\$!
sleep 3
# No window manager runs on the virtual display: the window is sized by hand.
xdotool search --onlyvisible --pid \$CLIENT | head -1 | xargs -I{} xdotool windowsize {} 1024 768
echo \$CLIENT >"$WORK/pid"
wait
INNER
xvfb-run -a -s "-screen 0 1024x768x24" sh "$WORK/run.sh" &
sleep 1
while [ ! -s "$WORK/pid" ]; do sleep 0.2; done
CLIENT=$(cat "$WORK/pid")
# Let it start, be sized and settle before measuring.
sleep 6

ticks() { awk '{ print $14 + $15 }' "/proc/$CLIENT/stat"; }
START=$(ticks)
sleep "$SECONDS_MEASURED"
END=$(ticks)
HZ=$(getconf CLK_TCK)
awk -v a="$START" -v b="$END" -v hz="$HZ" -v s="$SECONDS_MEASURED" \
    'BEGIN { printf "idle title screen, engine 0, 1024x768: %.1f%% of one core over %d s\n", 100 * (b - a) / hz / s, s }'
