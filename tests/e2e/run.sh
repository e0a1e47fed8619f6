#!/bin/sh
# The real client against the local test server on a virtual display: each
# scenario starts both, plays the player's part with xdotool and checks what
# the server received. Screenshots go to $E2E_SHOTS when it is set.
# Usage: run.sh path/to/nemra LOGIN_PORT [scenario...]   (default: every scenario)
set -eu
NEMRA=$(realpath "$1")
PORT=$2
shift 2
HERE=$(cd "$(dirname "$0")" && pwd)
SERVER_PY="$HERE/../../tools/testserver/testserver.py"
for tool in xvfb-run xdotool xwininfo import python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh installs it)"; exit 1; }
done
if [ -z "${E2E_ON_DISPLAY:-}" ]; then
    E2E_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" "$NEMRA" "$PORT" "$@"
fi

WORK=$(mktemp -d)
CLIENT="" SERVER=""
stop() {
    for pid in $CLIENT $SERVER; do kill -KILL "$pid" 2>/dev/null || true; done
    CLIENT="" SERVER=""
}
trap 'stop; rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    shot failure
    for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log"; tail -30 "$log"; }; done
    exit 1
}

shot() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/e2e-$SCENARIO-$1.png" 2>/dev/null || true
}

# Waits up to 60 s until a line of the server log matches the pattern.
await() {
    tries=0
    until grep -q -- "$1" "$WORK/server.log" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -le 300 ] || fail "the server never logged \"$1\""
        kill -0 "$CLIENT" 2>/dev/null || fail "the client ended while waiting for \"$1\""
        sleep 0.2
    done
}

# Starts the test server (its options follow) and the client with fresh user
# data, and waits for the client's window.
start() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data-$SCENARIO"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    python3 -u "$SERVER_PY" --serve-forever --login-port "$PORT" --game-port 0 \
        --data-dir "$(dirname "$NEMRA")" "$@" >"$WORK/server.log" 2>&1 &
    SERVER=$!
    tries=0
    until grep -q READY "$WORK/server.log" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -le 100 ] && kill -0 "$SERVER" 2>/dev/null || fail "the test server did not start"
        sleep 0.1
    done
    "$NEMRA" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    tries=0
    until WINDOW=$(xdotool search --onlyvisible --pid "$CLIENT" 2>/dev/null | head -1) && [ -n "$WINDOW" ]; do
        tries=$((tries + 1))
        [ $tries -le 240 ] && kill -0 "$CLIENT" 2>/dev/null || fail "the client opened no window"
        sleep 0.5
    done
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
    sleep 1
}

# Input to the client's window: keys, typed text, a click at a point of it.
keys() { xdotool key --window "$WINDOW" --delay 80 "$@"; sleep 0.5; }
typed() { xdotool type --window "$WINDOW" --delay 80 "$1"; sleep 0.3; }
click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; sleep 0.5; }

# The title screen's "Enter Game" button: the first of its button box, which
# stands 226 pixels above the bottom edge (box frame margin 10).
enter_game() { click 78 $((HEIGHT - 206)); }

# Logs in as tester/secret, takes the first character and walks one step.
scenario_login() {
    start --account tester --password secret --character Tester
    enter_game
    shot enter-game
    typed tester
    keys Tab
    typed secret
    keys Return
    await CHARACTER_LIST_SENT
    sleep 2
    shot message-of-the-day
    keys Return
    shot character-list
    keys Return
    await GAME_RUNNING_CONFIRMED
    sleep 1
    shot game
    keys Up
    await "CLIENT CGONORTH"
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    stop
}

# --- the watch, crash reports and the single instance
# These scenarios need a client built with NEMRA_TEST_HOOKS: it logs each
# dialog it opens ("dialog: <caption>"), and can run its watch on the game
# server faster and crash on purpose.

# Waits up to 60 s until the command (the rest of the line) succeeds.
wait_until() {
    what=$1
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -le 300 ] || fail "$what"
        sleep 0.2
    done
}
has_lines() { [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ]; }
has_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }
last_dialog_is() { [ "$(grep "^dialog: " "$WORK/client.log" | tail -1)" = "dialog: $1" ]; }
# Waits for the COUNTth time (default the first) the client opens a dialog.
await_dialog() {
    wait_until "the client never opened \"$1\" ${2:-1} times" has_lines "$WORK/client.log" "^dialog: $1\$" "${2:-1}"
}

# Logs in as tester/secret and enters the world with the first character.
enter_world() {
    wait_until "no title screen free of dialogs in the client's log (is it built with NEMRA_TEST_HOOKS?)" \
        last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    typed tester
    keys Tab
    typed secret
    keys Return
    await_dialog "Message of the Day"
    keys Return
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
}

# The client's message box (a window of its own, which xdotool's name search
# misses) appears; Return closes it.
find_box() {
    BOX=$(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\":.*/\1/p" | head -1)
    [ -n "$BOX" ]
}
await_box() { wait_until "no box \"$1\" appeared" find_box "$1"; }
close_box() { xdotool key --window "$BOX" Return; }

# The game server falls silent: the client warns that it does not respond,
# gives up with "Connection lost" and is back at the character list.
scenario_watch() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CLOCK_SCALE=10
    start --silent-after 1
    enter_world
    await SILENT
    await_dialog Warning
    shot not-responding
    await_dialog "Connection lost"
    shot connection-lost
    keys Return
    await_dialog "Select Character" 2
    shot character-list
    [ "$(grep -c "^dialog: Warning$" "$WORK/client.log")" -eq 1 ] || fail "not exactly one not-responding notice"
    unset NEMRA_TEST_DIALOGS NEMRA_TEST_CLOCK_SCALE
    stop
}

# A failure inside the loop ends the client with code 1 and a report in
# "Error.txt"; the next start offers it and the next login sends it.
scenario_crash() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CRASH=fault
    start
    enter_world
    await_box "Nemra Error - Debug Assertion"
    shot crash-box
    close_box
    code=0
    wait "$CLIENT" || code=$?
    [ $code -eq 1 ] || fail "the crashed client ended with code $code"
    REPORT="$XDG_DATA_HOME/nemra/Error.txt"
    grep -q "^Debug Assertion 10.38 " "$REPORT" && grep -q "access violation (write attempt at 0*)" "$REPORT" &&
        grep -q "^Player Name: Tester (Zorlan)" "$REPORT" && ! grep -q "^Operating System: Unaquired" "$REPORT" ||
        fail "Error.txt holds no full report: $(cat "$REPORT")"
    stop
    unset NEMRA_TEST_CRASH
    start
    await_dialog "Error Report"
    shot error-report
    typed "walking north"
    keys Return
    enter_world
    grep -q "^CLIENT CERRORFILEENTRY {'Title': 'Debug Assertion 10.38 .*'Comment': 'Comment: walking north'}" \
        "$WORK/server.log" || fail "the report was not sent"
    [ ! -e "$REPORT" ] || fail "Error.txt is still there after the report was sent"
    unset NEMRA_TEST_DIALOGS
    stop
}

# One player runs one client: a second one stops with error 29, a game
# master's starts beside it.
scenario_instance() {
    start
    "$NEMRA" >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends the extra clients with the server.
    SERVER="$SERVER $SECOND"
    await_box "Nemra Error"
    shot second-client
    close_box
    code=0
    wait "$SECOND" || code=$?
    [ $code -eq 1 ] && grep -q "(Error Code 29)" "$WORK/second.log" || fail "the second client ended with code $code"
    "$NEMRA" gamemaster >"$WORK/gamemaster.log" 2>&1 &
    GAMEMASTER=$!
    SERVER="$SERVER $GAMEMASTER"
    wait_until "the game master's client opened no window" has_window "$GAMEMASTER"
    shot gamemaster
    kill -KILL "$GAMEMASTER"
    kill -0 "$CLIENT" 2>/dev/null || fail "the first client ended"
    stop
}

SCENARIOS=${*:-login watch crash instance}
for SCENARIO in $SCENARIOS; do
    echo "== $SCENARIO"
    "scenario_$SCENARIO"
done
echo "PASS"
