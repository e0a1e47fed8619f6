#!/bin/sh
# The client program on a virtual display: it opens its window with the
# caption, a second client stops with error 29 once its box is answered (and
# at once, its box's text printed, where it has no display), a game master's
# client starts anyway (also on a display without a working
# OpenGL driver), and a termination signal ends the first
# client cleanly with its configuration saved.
# Usage: ShellUnderXvfb.sh path/to/nemra
set -eu
NEMRA=$(realpath "$1")
. "$(dirname "$0")/../support/needs.sh"
need_display_tools xdotool:xdotool xwininfo:x11-utils

WORK=$(mktemp -d)
FIRST=""
OTHERS=""
DISPLAYS=""
cleanup() {
    for pid in $FIRST $OTHERS; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in $DISPLAYS; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
. "$(dirname "$0")/../support/free-display.sh"
start_display 1024x768x24
export DISPLAY="$NEW_DISPLAY"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*"; for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log"; tail -20 "$log"; }; done; exit 1; }

# The ids of the top-level windows named exactly Name (the message box has
# no class, which xdotool's search skips).
windows_named() {
    xwininfo -root -tree | grep -F "\"$1\":" | awk '{print $1}'
}

# Waits up to 120 s until Count windows named exactly Name exist.
wait_windows() {
    name=$1 count=$2 tries=0
    while [ "$(windows_named "$name" | wc -l)" -lt "$count" ]; do
        tries=$((tries + 1))
        [ $tries -le 240 ] || fail "no window \"$name\" (wanted $count)"
        sleep 0.5
    done
}

# Waits up to 120 s for a process to end; its exit code goes to STATUS.
wait_exit() {
    pid=$1 tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -le 240 ] || fail "process $pid did not end"
        sleep 0.5
    done
    STATUS=0
    wait "$pid" || STATUS=$?
}

"$NEMRA" >"$WORK/first.log" 2>&1 &
FIRST=$!
wait_windows Zorlan 1
import -window root "$WORK/first.png" 2>/dev/null || true

"$NEMRA" >"$WORK/second.log" 2>&1 &
SECOND=$!
OTHERS="$SECOND"
wait_windows "Nemra Error" 1
BOX=$(windows_named "Nemra Error" | head -1)
# The box may be shown before it listens to keys: press Enter until it goes.
tries=0
while kill -0 "$SECOND" 2>/dev/null && [ $tries -lt 60 ]; do
    xdotool windowfocus --sync "$BOX" key Return 2>/dev/null || true
    tries=$((tries + 1))
    sleep 2
done
wait_exit "$SECOND"
[ "$STATUS" = 1 ] || fail "the second client did not end with exit code 1"

# Without a display (over ssh, DISPLAY unset or emptied) the second client
# shows no box nobody could answer: it prints the box's text and ends.
for how in unset empty; do
    if [ $how = unset ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$NEMRA" >"$WORK/no-display-$how.log" 2>&1 &
    else
        env DISPLAY= WAYLAND_DISPLAY= "$NEMRA" >"$WORK/no-display-$how.log" 2>&1 &
    fi
    NO_DISPLAY=$!
    OTHERS="$SECOND $NO_DISPLAY"
    wait_exit "$NO_DISPLAY"
    [ "$STATUS" = 1 ] || fail "the client without a display ($how) ended with code $STATUS"
    grep -q "^Nemra Error: A Nemra client is already running. (Error Code 29)" "$WORK/no-display-$how.log" ||
        fail "the client without a display ($how) did not print its box's text"
done

"$NEMRA" gamemaster >"$WORK/gamemaster.log" 2>&1 &
MASTER=$!
OTHERS="$SECOND $MASTER"
wait_windows Zorlan 2
kill -TERM "$MASTER"
wait_exit "$MASTER"
[ "$STATUS" = 0 ] || fail "the game master's client did not end cleanly (code $STATUS)"

# A display without a working OpenGL driver: the requests the X server refuses
# while the engines are checked are reported, and the client starts anyway.
# (The driver loader's failed start leaves a block behind in a library it has
# unloaded again, which the leak checker cannot name; it is not ours.)
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" LIBGL_DRIVERS_PATH=/nonexistent "$NEMRA" gamemaster >"$WORK/without-opengl.log" 2>&1 &
NO_OPENGL=$!
OTHERS="$SECOND $MASTER $NO_OPENGL"
wait_windows Zorlan 2
kill -TERM "$NO_OPENGL"
wait_exit "$NO_OPENGL"
[ "$STATUS" = 0 ] || fail "the client on a display without OpenGL did not end cleanly"

kill -TERM "$FIRST"
wait_exit "$FIRST"
[ "$STATUS" = 0 ] || fail "the client did not end with exit code 0 on SIGTERM"
CONFIG="$XDG_DATA_HOME/nemra/Nemra.cfg"
[ -s "$CONFIG" ] || fail "no configuration saved at $CONFIG"
[ ! -e "$CONFIG.tmp" ] || fail "the configuration's temporary file was left behind"
echo "PASS"
