#!/bin/sh
# The client program on a virtual display: it opens its window with the
# caption, a second client stops with error 29 once its box is answered, a
# client without a display says so and creates nothing, a game master's
# client starts anyway (also on a display without a working
# OpenGL driver), and a termination signal ends the first
# client cleanly with its configuration saved.
# Usage: ShellUnderXvfb.sh path/to/nemra
set -eu
NEMRA=$(realpath "$1")
. "$(dirname "$0")/../support/needs.sh"
need_display_tools xdotool:xdotool xwininfo:x11-utils

. "$(dirname "$0")/../support/exits.sh"

WORK=$(mktemp -d)
FIRST=""
OTHERS=""
DISPLAYS=""
cleanup() {
    for pid in $FIRST $OTHERS; do kill -KILL "$pid" 2>/dev/null || true; done
    end_displays
    rm -rf "$WORK"
}
trap cleanup EXIT
# A runner ended from outside (a time limit, Ctrl+C) takes its clients,
# servers and displays along.
trap 'exit 1' INT TERM HUP
. "$(dirname "$0")/../support/free-display.sh"
start_display 1024x768x24
export DISPLAY="$NEW_DISPLAY"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $*"
    for log in "$WORK"/*.log; do
        [ -f "$log" ] || continue
        echo "--- $log"
        # A sanitizer's report from its start, where it names the place.
        grep -A40 "^==[0-9]*==ERROR: [A-Za-z]*Sanitizer" "$log" | head -60
        tail -20 "$log"
    done
    exit 1
}

# The ids of the top-level windows named exactly Name (the message box has
# no class, which xdotool's search skips).
windows_named() {
    xwininfo -root -tree | grep -F "\"$1\":" | awk '{print $1}'
}

# Waits up to 120 s by the clock (however slow each look is on a busy
# machine) until Count windows named exactly Name exist. The client that is
# to open the last of them (its process id third) must not end meanwhile.
wait_windows() {
    name=$1 count=$2 deadline=$(($(date +%s) + 120))
    while [ "$(windows_named "$name" | wc -l)" -lt "$count" ]; do
        if [ -n "${3:-}" ] && ! kill -0 "$3" 2>/dev/null; then
            wait_exit "$3"
            fail "no window \"$name\": its client $(how_ended "$STATUS")"
        fi
        [ "$(date +%s)" -lt $deadline ] || fail "no window \"$name\" (wanted $count, waited 120 s)"
        sleep 0.2
    done
}

# Waits up to 120 s for a client to end; its exit code goes to STATUS, and its
# id is forgotten: from then on it may be any new process's.
wait_exit() {
    pid=$1 deadline=$(($(date +%s) + 120))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s)" -lt $deadline ] || fail "process $pid did not end (waited 120 s)"
        sleep 0.2
    done
    STATUS=0
    wait "$pid" || STATUS=$?
    kept=""
    for other in $OTHERS; do [ "$other" = "$pid" ] || kept="$kept $other"; done
    OTHERS=$kept
    [ "$FIRST" != "$pid" ] || FIRST=""
}

"$NEMRA" >"$WORK/first.log" 2>&1 &
FIRST=$!
wait_windows Zorlan 1 "$FIRST"

"$NEMRA" >"$WORK/second.log" 2>&1 &
SECOND=$!
OTHERS="$SECOND"
wait_windows "Nemra Error" 1 "$SECOND"
BOX=$(windows_named "Nemra Error" | head -1)
# The box may be shown before it listens to keys: press Enter until it goes
# (2 minutes at most; the focus waits 10 s at most each time).
deadline=$(($(date +%s) + 120))
while kill -0 "$SECOND" 2>/dev/null && [ "$(date +%s)" -lt $deadline ]; do
    timeout 10 xdotool windowfocus --sync "$BOX" key Return 2>/dev/null || true
    sleep 2
done
wait_exit "$SECOND"
[ "$STATUS" = 1 ] || fail "the second client did not end with exit code 1: it $(how_ended "$STATUS")"

# Without a display (over ssh, DISPLAY unset or emptied, or naming a display
# that does not answer) a client says so in a player's words, shows no box
# nobody could answer and creates nothing of the player's: a new user's home
# stays empty, with no runtime folder in the environment either.
for how in unset empty silent; do
    mkdir "$WORK/home-$how"
    case $how in
    unset) set -- -u DISPLAY -u WAYLAND_DISPLAY ;;
    empty) set -- DISPLAY= WAYLAND_DISPLAY= ;;
    silent) set -- -u WAYLAND_DISPLAY DISPLAY=:59999 ;;
    esac
    env -u XDG_DATA_HOME -u XDG_RUNTIME_DIR "$@" HOME="$WORK/home-$how" "$NEMRA" >"$WORK/no-display-$how.log" 2>&1 &
    NO_DISPLAY=$!
    OTHERS="$NO_DISPLAY"
    wait_exit "$NO_DISPLAY"
    [ "$STATUS" = 1 ] || fail "the client without a display ($how) $(how_ended "$STATUS")"
    grep -q "^nemra: .*the client needs a graphical session" "$WORK/no-display-$how.log" ||
        fail "the client without a display ($how) did not say it needs a graphical session"
    ! grep -qi "SDL\|XDG_RUNTIME_DIR\|offscreen" "$WORK/no-display-$how.log" ||
        fail "the client without a display ($how) speaks of its libraries: $(cat "$WORK/no-display-$how.log")"
    [ -z "$(ls -A "$WORK/home-$how")" ] ||
        fail "the client without a display ($how) created files: $(find "$WORK/home-$how")"
done

# A user-data folder that is missing or a file is named as such (the box's
# text goes to standard error on the tests' off-screen display).
: >"$WORK/a-file"
for folder in "$WORK/missing/x" "$WORK/a-file"; do
    SDL_VIDEODRIVER=dummy "$NEMRA" gamemaster path "$folder" >"$WORK/path.log" 2>&1 &
    PATH_CLIENT=$!
    OTHERS="$PATH_CLIENT"
    wait_exit "$PATH_CLIENT"
    [ "$STATUS" = 1 ] || fail "the client with the user-data folder $folder $(how_ended "$STATUS")"
    case $folder in
    */x) cause="does not exist" ;;
    *) cause="is a file, not a directory" ;;
    esac
    tr '\n' ' ' <"$WORK/path.log" | grep -q "'$folder' $cause" ||
        fail "the client with the user-data folder $folder did not say it $cause: $(cat "$WORK/path.log")"
done

# A world's folder that is a link or a file never ends the start: the client
# opens its window, names the folder with what is wrong with it and plays no
# world; nothing is written where the link leads.
mkdir -p "$WORK/elsewhere"
for kind in link file; do
    rm -rf "$WORK/bad-world"
    mkdir -p "$WORK/bad-world/worlds"
    case $kind in
    link)
        ln -s "$WORK/elsewhere" "$WORK/bad-world/worlds/local"
        cause="is a link to another place"
        ;;
    *)
        : >"$WORK/bad-world/worlds/local"
        cause="is a file, not a folder"
        ;;
    esac
    "$NEMRA" gamemaster path "$WORK/bad-world" >"$WORK/world-folder.log" 2>&1 &
    PATH_CLIENT=$!
    OTHERS="$PATH_CLIENT"
    wait_windows Zorlan 2 "$PATH_CLIENT"
    deadline=$(($(date +%s) + 120))
    until tr '\n' ' ' <"$WORK/world-folder.log" | grep -q "cannot be played: '$WORK/bad-world/worlds/local' $cause"; do
        [ "$(date +%s)" -lt $deadline ] ||
            fail "the client with worlds/local a $kind did not say it $cause: $(cat "$WORK/world-folder.log")"
        sleep 0.2
    done
    kill -TERM "$PATH_CLIENT"
    wait_exit "$PATH_CLIENT"
    [ "$STATUS" = 0 ] || fail "the client with worlds/local a $kind $(how_ended "$STATUS")"
    [ -z "$(ls -A "$WORK/elsewhere")" ] || fail "the client wrote where worlds/local leads: $(ls -A "$WORK/elsewhere")"
done

# An engine number outside 0-2 is named, and the client starts all the same.
"$NEMRA" gamemaster engine 9 >"$WORK/gamemaster.log" 2>&1 &
MASTER=$!
OTHERS="$MASTER"
wait_windows Zorlan 2 "$MASTER"
kill -TERM "$MASTER"
wait_exit "$MASTER"
[ "$STATUS" = 0 ] || fail "the game master's client did not end cleanly: it $(how_ended "$STATUS")"
grep -q '^nemra: "engine 9" ignored: the graphics engines are 0, 1 and 2' "$WORK/gamemaster.log" ||
    fail "the client did not name the engine 9 it ignored"

# A display without a working OpenGL driver: the requests the X server refuses
# while the engines are checked are reported, and the client starts anyway.
# (The driver loader's failed start leaves a block behind in a library it has
# unloaded again, which the leak checker cannot name; it is not ours.)
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" LIBGL_DRIVERS_PATH=/nonexistent "$NEMRA" gamemaster >"$WORK/without-opengl.log" 2>&1 &
NO_OPENGL=$!
OTHERS="$NO_OPENGL"
wait_windows Zorlan 2 "$NO_OPENGL"
kill -TERM "$NO_OPENGL"
wait_exit "$NO_OPENGL"
[ "$STATUS" = 0 ] || fail "the client on a display without OpenGL did not end cleanly: it $(how_ended "$STATUS")"

kill -0 "$FIRST" 2>/dev/null || { wait_exit "$FIRST"; fail "the first client $(how_ended "$STATUS") before its end"; }
kill -TERM "$FIRST"
wait_exit "$FIRST"
[ "$STATUS" = 0 ] || fail "the client did not end with exit code 0 on SIGTERM: it $(how_ended "$STATUS")"
CONFIG="$XDG_DATA_HOME/nemra/Nemra.cfg"
[ -s "$CONFIG" ] || fail "no configuration saved at $CONFIG"
# A save writes a temporary file beside the configuration and puts it in place.
left=$(find "$XDG_DATA_HOME/nemra" -maxdepth 1 -name ".Nemra.cfg.nemra-tmp-*")
[ -z "$left" ] || fail "the configuration's temporary file was left behind: $left"
echo "PASS"
