#!/bin/sh
# The real client against the local test server on a virtual display: each
# scenario starts both, plays the player's part with xdotool and checks what
# the server received. Screenshots go to $E2E_SHOTS when it is set (each
# costs seconds on a busy machine); the one taken at a failure goes to
# $E2E_FAILURE_SHOTS when only that is set.
# Usage: run.sh path/to/nemra LOGIN_PORT [scenario...]   (default: every
# scenario of scenarios/*.sh; "wm" runs under a window manager, without a server)
# With LOGIN_PORT 0 each server listens on a free port and the client (built
# with NEMRA_TEST_HOOKS) is told it, so that runs beside each other and a
# running game's server never collide; else the client's built port is used.
set -eu
NEMRA=$(realpath "$1")
PORT=$2
shift 2
HERE=$(cd "$(dirname "$0")" && pwd)
TESTSERVER="$HERE/../../tools/testserver/testserver.py"
. "$HERE/../support/exits.sh"
. "$HERE/drive.sh"
. "$HERE/../support/free-display.sh"
. "$HERE/../support/needs.sh"
need_display_tools xdotool:xdotool xwininfo:x11-utils xprop:x11-utils xlsfonts:x11-utils import:imagemagick \
    convert:imagemagick python3:python3 openbox:openbox wmctrl:wmctrl
# The checks read text and the screen in the C locale, whatever the
# developer's is: in a Turkish one grep's [a-z] leaves out "i", and
# ImageMagick takes "info:" for a file name, writes its answer there and
# prints nothing.
export LC_ALL=C.UTF-8
# Each client's exit code counts, and its leak check decides it: leaks of the
# system's libraries are not the client's.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$HERE/../../scripts/lsan-suppressions.txt}"

WORK=$(mktemp -d)
CLIENT="" SERVER="" DISPLAYS=""
# Every client logs the input it takes (and when its first frame is drawn)
# to its standard output, which goes to $CLIENT_LOG: the input helpers of
# drive.sh wait on that.
export NEMRA_TEST_INPUT=1
CLIENT_LOG="$WORK/client.log"
trap 'stop; end_displays; rm -rf "$WORK"' EXIT
# A runner ended from outside (a time limit, Ctrl+C) takes its clients,
# servers and displays along.
trap 'exit 1' INT TERM HUP

start_display 1024x768x24 ${E2E_XVFB_FONTS:+-fp "$E2E_XVFB_FONTS"}
export DISPLAY="$NEW_DISPLAY"
[ -n "${E2E_XVFB_FONTS:-}" ] || need_box_fonts "$DISPLAY"

fail() {
    echo "FAIL: $*"
    # The screen at a failure is kept whether or not the others are.
    [ -n "${E2E_SHOTS:-}" ] || E2E_SHOTS=${E2E_FAILURE_SHOTS:-}
    shot failure
    for log in "$WORK"/*.log; do
        [ -f "$log" ] || continue
        echo "--- $log"
        # A sanitizer's report from its start, where it names the place.
        grep -A40 "^==[0-9]*==ERROR: [A-Za-z]*Sanitizer" "$log" | head -60
        grep -v "^OK \\|CPING" "$log" | tail -30
    done
    sh "$HERE/../../scripts/system-versions.sh"
    exit 1
}

shot() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/e2e-$SCENARIO-$1.png" 2>/dev/null || true
}
# The same of a dialog the client's log has just named: taken once the
# client has drawn frames for 10 more frame-timer ticks (1 s of its time),
# which show the dialog whole.
shot_drawn() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    await_ticks 10
    shot "$1"
}

# Fresh user data for the scenario's clients.
user_dirs() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data-$SCENARIO" XDG_CONFIG_HOME="$WORK/home/.config"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts the test server (its options follow) and the client with fresh user
# data, and waits for the client's window.
start() {
    user_dirs
    serve "$PORT" "$(dirname "$NEMRA")" "$@"
    # Every client started from here on logs in at this server.
    [ "$PORT" != 0 ] || export NEMRA_TEST_LOGIN_PORT="$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")"
    # Emptied before the start, as the server's: an earlier client's lines
    # are not this one's.
    : >"$WORK/client.log"
    # env runs the client in its own process, with CLIENT_ENV's variables
    # (a PATH of its own, a library loaded into it).
    env ${CLIENT_ENV:-} "$NEMRA" ${CLIENT_ARGS:-} >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
}

# Waits for the window of the client just started ($CLIENT), reads its place
# and gives it the focus, 30 s at most for each, and waits until the client
# has drawn its first frame: it reads input from then on.
take_window() {
    await_window
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    timeout 30 xdotool windowactivate --sync "$WINDOW" 2>/dev/null ||
        timeout 30 xdotool windowfocus --sync "$WINDOW" || fail "the client's window did not take the focus"
    wait_up_to $WINDOW_WAIT "the client never logged its first frame (is it built with NEMRA_TEST_HOOKS?)" \
        client_ready
}
client_ready() {
    client_alive "no first frame yet"
    has_lines "$CLIENT_LOG" "^ready\$" 1
}

# The title screen's "Enter Game" button: the first of its button box, which
# stands 226 pixels above the bottom edge (box frame margin 10).
enter_game() { click 78 $((HEIGHT - 206)); }
# The comment field of the "Error Report" box, which takes keys once clicked
# into: its middle, 120 pixels below the window's.
report_comment() { click $((WIDTH / 2)) $((HEIGHT / 2 + 120)); }

# Keys that may end the client or hide its window before they are released:
# the release then finds no window, and the display keeps them held,
# repeating into the next client's window (Alt+F4 would end that one at
# once). They are released on the display as well.
keys_to_go() {
    xdotool key --window "$WINDOW" "$@" 2>/dev/null || true
    xdotool keyup "$@" 2>/dev/null || true
}

# Takes "Exit" in the exit warning (its screenshot named $1) and waits for the
# client to end with code 0.
take_exit() {
    await_dialog Warning
    shot "$1"
    keys_to_go e
    await_end "$CLIENT" "the client did not end on \"Exit\""
    [ $CODE -eq 0 ] || fail "the client $(how_ended $CODE) after \"Exit\""
}

# --- what the scenarios share
# Most scenarios need a client built with NEMRA_TEST_HOOKS: it logs each
# dialog it opens ("dialog: <caption>"), and can run its watch on the game
# server faster and crash on purpose.

has_lines() { [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ]; }
# Whether the last dialog a client's log (the first argument) names is the second.
last_dialog_in() { [ "$(sed -n '/^dialog: /h; ${x; p; }' "$1")" = "dialog: $2" ]; }
last_dialog_is() { last_dialog_in "$WORK/client.log" "$1"; }
# drag X Y X Y ...: the left button goes down at the first point of the
# client's window, the pointer moves through the others and the button goes
# up at the last. The client reads where the pointer is once a frame, not
# from the display's events: after the press and after each move it runs 10
# frame-timer ticks (and so frames) before the next (a press and a release
# that it took in one pass would be a click).
drag() {
    send_input button 1 "the press at $1,$2" 0.3 xdotool mousemove --window "$WINDOW" "$1" "$2" mousedown 1
    shift 2
    while [ $# -gt 0 ]; do
        await_ticks 10
        xdotool mousemove --window "$WINDOW" "$1" "$2"
        shift 2
    done
    await_ticks 10
    send_input button 1 "the release" 0.3 xdotool mouseup 1
}
# Waits for the COUNTth time (default the first) the client opens a dialog.
await_dialog() {
    wait_until "the client never opened \"$1\" ${2:-1} times" has_lines "$WORK/client.log" "^dialog: $1\$" "${2:-1}"
}

# Logs in as tester/secret and enters the world with the first character.
log_in() {
    wait_until "no title screen free of dialogs in the client's log (is it built with NEMRA_TEST_HOOKS?)" \
        last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    type_account
    keys Return
    await_dialog "Message of the Day"
    keys Return
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
}
# The same, and the player closes the server's advice.
enter_world() {
    log_in
    close_advice
}

# The game login's advice: the box "For Your Information" with the server's
# "Welcome!" stays over the game screen until the player closes it with
# Return. The log of the client (CLIENT_LOG) tells that it opens, what it
# says and that it goes with the key.
close_advice() {
    advice_opens
    keys Return
    # Gone, whatever opens next (a notice queued behind it).
    wait_until "the advice box stayed open" not last_dialog_in "$CLIENT_LOG" "For Your Information"
}
# The same where the box's looks are the point: centred on the window, it
# shows a line of light text (its screenshot named $1), and once it is closed
# it is gone from the screen.
close_advice_seen() {
    advice_opens
    advice_line="$((WIDTH / 2 - 70)) $((HEIGHT / 2 - 30)) 140 24"
    # shellcheck disable=SC2086
    wait_until "the advice box shows no text" shows_text $advice_line
    # shellcheck disable=SC2086
    advice_boxed=$(region $advice_line)
    shot "${1:-advice}"
    close_advice
    # shellcheck disable=SC2086
    await_change "$advice_boxed" $advice_line
}
# Waits until the client shows the advice, which says "Welcome!".
advice_opens() {
    wait_until "no advice box over the game screen" last_dialog_in "$CLIENT_LOG" "For Your Information"
    [ "$(grep -A1 "^dialog: For Your Information\$" "$CLIENT_LOG" | tail -1)" = "dialog text: Welcome!" ] ||
        fail "the advice box does not say \"Welcome!\""
}
# Whether a region (x y width height) holds light text: 20 pixels or more.
shows_text() { [ "$(light_pixels "$@")" -ge 20 ]; }
not() { ! "$@"; }

# The client's message box (a window of its own, which xdotool's name search
# misses) is on the screen; Return closes it.
find_box() {
    for BOX in $(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\":.*/\1/p"); do
        xwininfo -id "$BOX" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
    done
    return 1
}
await_box() { wait_until "no box \"$1\" appeared" find_box "$1"; }
# The client's own box goes as Return is pressed, the system's as it is
# released: the release may find no window left.
close_box() {
    xdotool keydown --window "$BOX" Return
    xdotool keyup --window "$BOX" Return 2>/dev/null || true
    # Held on the display when the box was gone before the release.
    xdotool keyup Return 2>/dev/null || true
    wait_until "the box $BOX stayed on the screen after Return" box_gone
}
box_gone() { ! xwininfo -id "$BOX" 2>/dev/null | grep -q "Map State: IsViewable"; }

# Sets TICKS to the client's count of frame-timer ticks, as its last
# "ticks: N" line says (every tenth; 0 before the first).
count_ticks() {
    TICKS=$(sed -n '/^ticks: /h; ${x; s/^ticks: //p; }' "$WORK/client.log")
    TICKS=${TICKS:-0}
}
# await_ticks N: waits until the client has looked at its dialogs N more
# ticks (at least; counted in tens) from now. What did not show in its log
# by then did not show in those ticks.
await_ticks() {
    count_ticks
    ticks_from=$TICKS
    wait_until "the client logged no $1 frame-timer ticks after $ticks_from" ticked_since "$ticks_from" "$1"
}
ticked_since() {
    client_alive "waiting for $2 frame-timer ticks"
    count_ticks
    [ "$TICKS" -ge $(($1 + $2 + 10)) ]
}
# Whether the client's log, from line FROM on, names the dialog COUNT times or more.
opened_since() { [ "$(tail -n "+$1" "$WORK/client.log" | grep -c -- "^dialog: $2\$")" -ge "$3" ]; }

# Regions of the 600 x 450 game screen (x y width height): the whole map
# view, the console's tab row and its text, and the side column below the
# inventory (where containers open).
MAP_VIEW="6 6 410 298"
TAB_ROW="6 345 390 19"
CONSOLE_TEXT="8 367 400 55"
COLUMN_FREE="426 345 170 100"

# A checksum of a region of the client's window: x y width height.
region() { import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage rgb:- 2>/dev/null | md5sum; }

# Waits up to 60 s until the region (after the checksum) no longer has the checksum.
await_change() {
    before=$1
    shift
    wait_up_to 60 "the screen region $* never changed" region_changed "$before" "$@"
}
region_changed() {
    before=$1
    shift
    client_alive "waiting for the region $*"
    [ "$(region "$@")" != "$before" ]
}

# Waits up to 60 s until the region has stayed the same for 1.5 s by the
# clock (a picture of it takes seconds on a busy machine).
await_settled() {
    last="" since=0
    wait_up_to 60 "the screen region $* never settled" region_settled "$@"
}
region_settled() {
    now=$(region "$@") at=$(date +%s%3N)
    [ "$now" != "$last" ] || [ $((at - since)) -lt 1500 ] || return 0
    [ "$now" = "$last" ] || last=$now since=$at
    return 1
}

# Ends a scenario that started a server: the server found no fault in what
# the client sent.
finish() {
    [ -f "$WORK/server.log" ] || fail "finish: no server ran in this scenario"
    ! grep -q "^FAIL" "$WORK/server.log" || fail "the server found faults"
    end_client
}
# Ends a scenario's client as at the end of a session, so that its own checks
# at exit (the sanitizers' leak check among them) run in every scenario.
end_client() {
    if [ -n "$CLIENT" ]; then
        client_alive "before the end of the scenario"
        kill -TERM "$CLIENT"
        await_end "$CLIENT" "the client did not end on SIGTERM"
        [ "$CODE" = 0 ] || fail "the client $(how_ended $CODE) after SIGTERM"
    fi
    stop
}

# What each client has shown, from its own log (its test hooks print every
# text as it shows: "text status: ...", "text info: ...", "text game: ...",
# "text console TAB: ..." as drawn, "box: ..."); the screen is read only where the
# pixels are the point. told_in LOG PID LINE [COUNT]: whether the log of
# that client holds the whole line COUNT times (default once).
told_in() {
    ended "$2" && fail "the client $2 ended while waiting for \"$3\" in its log"
    [ "$(grep -c -x -F -- "$3" "$1" 2>/dev/null)" -ge "${4:-1}" ]
}
# A console line is told as drawn, after its time stamp ("hh:mm ", local
# time, or "??:?? "), which a scenario cannot know: console_told_in LOG PID
# TAB LINE [COUNT] matches LINE (speaker, level and text as drawn) after any
# stamp.
console_told_in() {
    ended "$2" && fail "the client $2 ended while waiting for \"$4\" in the console's log"
    [ "$(sed -n -e 's/^\(text console [^:]*: \)[0-9?][0-9?]:[0-9?][0-9?] /\1/' -e '/^text console /p' "$1" 2>/dev/null |
        grep -c -x -F -- "text console $3: $4")" -ge "${5:-1}" ]
}
# await_told WHAT LINE [COUNT]: waits for the line in the first client's log;
# WHAT names it when it does not come.
await_told() { wait_until "$1" told_in "$WORK/client.log" "$CLIENT" "$2" "${3:-1}"; }
# The same for the second player's client.
await_second_told() { wait_until "$1" told_in "$WORK/second.log" "$SECOND" "$2" "${3:-1}"; }
# await_console WHAT TAB LINE [COUNT]: the same for a line of a console tab.
await_console() { wait_until "$1" console_told_in "$WORK/client.log" "$CLIENT" "$2" "$3" "${4:-1}"; }
await_second_console() { wait_until "$1" console_told_in "$WORK/second.log" "$SECOND" "$2" "$3" "${4:-1}"; }

# How many pixels of a region (x y width height) have the colour the
# expression (of r, g and b) picks: red as apples are, light grey as a box's text.
pixels_where() {
    import -window root -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage png:- 2>/dev/null |
        convert - -fx "$1" -format "%[fx:round(mean*w*h)]" info:
}
red_pixels() { pixels_where "r > 0.5 && g < 0.3 && b < 0.3" "$@"; }
light_pixels() { pixels_where "r > 0.6 && g > 0.6 && b > 0.6" "$@"; }

# The scenarios, each a function scenario_NAME in a file of scenarios/ (by
# theme); ctest runs each as a test of its own (tests/CMakeLists.txt reads
# the names from there). A function inner_NAME is a part that a scenario runs
# in a runner of its own, never a test by itself.
for file in "$HERE"/scenarios/*.sh; do
    # shellcheck disable=SC1090
    . "$file"
done
SCENARIOS=${*:-$(sed -n 's/^scenario_\([a-z0-9_]*\)() *{.*/\1/p' "$HERE"/scenarios/*.sh)}
for SCENARIO in $SCENARIOS; do
    echo "== $SCENARIO"
    if command -v "scenario_$SCENARIO" >/dev/null; then
        "scenario_$SCENARIO"
    elif command -v "inner_$SCENARIO" >/dev/null; then
        "inner_$SCENARIO"
    else
        fail "no scenario \"$SCENARIO\""
    fi
done
echo "PASS"
