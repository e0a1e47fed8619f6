#!/bin/sh
# The real client against the local test server on a virtual display: each
# scenario starts both, plays the player's part with xdotool and checks what
# the server received. Screenshots go to $E2E_SHOTS when it is set (each
# costs seconds on a busy machine); the one taken at a failure goes to
# $E2E_FAILURE_SHOTS when only that is set.
# Usage: run.sh path/to/nemra LOGIN_PORT [scenario...]   (default: every scenario;
# "wm" runs under a window manager, without a server)
# With LOGIN_PORT 0 each server listens on a free port and the client (built
# with NEMRA_TEST_HOOKS) is told it, so that runs beside each other and a
# running game's server never collide; else the client's built port is used.
set -eu
NEMRA=$(realpath "$1")
PORT=$2
shift 2
HERE=$(cd "$(dirname "$0")" && pwd)
TESTSERVER="$HERE/../../tools/testserver/testserver.py"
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
# A sanitizer's report ends a client with a code of its own, never with the
# code 1 of a client that stops with its error box.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=$SANITIZER_CODE" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=$SANITIZER_CODE"

WORK=$(mktemp -d)
CLIENT="" SERVER="" DISPLAYS=""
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

# Fresh user data for the scenario's clients.
user_dirs() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data-$SCENARIO"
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
    await_window
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    # Each waits for the focus to arrive, 30 s at most.
    timeout 30 xdotool windowactivate --sync "$WINDOW" 2>/dev/null ||
        timeout 30 xdotool windowfocus --sync "$WINDOW" || fail "the client's window did not take the focus"
    sleep 1
}

# The title screen's "Enter Game" button: the first of its button box, which
# stands 226 pixels above the bottom edge (box frame margin 10).
enter_game() { click 78 $((HEIGHT - 206)); }

# The mean grey (0 to 255) of the map view: the client area left of the side
# panel and above the console.
map_grey() {
    import -window root -crop "$((WIDTH - 200))x$((HEIGHT - 190))+$((X + 10))+$((Y + 10))" "$WORK/map.png" \
        2>/dev/null && convert "$WORK/map.png" -colorspace Gray -format "%[fx:int(255*mean)]" info: 2>/dev/null ||
        echo 0
}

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

# Logs in as tester/secret, takes the first character and walks one step.
scenario_login() {
    # What interrupted saves of an earlier run left goes at start-up; other files stay.
    LEFT="$WORK/data-$SCENARIO/nemra"
    mkdir -p "$LEFT/Automap"
    : >"$LEFT/.Nemra.cfg.nemra-tmp-Ab12Cd"; : >"$LEFT/Automap/.12812707.map.nemra-tmp-xY9zQ1"
    : >"$LEFT/Nemra.cfg.backup"; : >"$LEFT/Nemra.exp.save01"
    export NEMRA_TEST_DIALOGS=1
    start --account tester --password secret --character Tester
    [ ! -e "$LEFT/.Nemra.cfg.nemra-tmp-Ab12Cd" ] && [ ! -e "$LEFT/Automap/.12812707.map.nemra-tmp-xY9zQ1" ] ||
        fail "leftover temporary files were not removed"
    [ -e "$LEFT/Nemra.cfg.backup" ] && [ -e "$LEFT/Nemra.exp.save01" ] ||
        fail "a file of the player's own was removed"
    enter_game
    shot enter-game
    type_account
    keys Return
    await CHARACTER_LIST_SENT
    await_dialog "Message of the Day"
    shot message-of-the-day
    keys Return
    await_dialog "Select Character"
    shot character-list
    keys Return
    await GAME_RUNNING_CONFIRMED
    close_advice
    # Daylight within a few seconds of entering: the server's first light
    # shows at once, not after a fade from darkness that takes minutes.
    tries=0
    until [ "$(map_grey)" -ge 85 ]; do
        tries=$((tries + 1))
        [ $tries -le 20 ] || fail "the world is still dark seconds after entering (map grey $(map_grey))"
        sleep 0.25
    done
    shot game
    keys Up
    await "CLIENT CGONORTH"
    grep -q "not built yet" "$WORK/client.log" && fail "a part of the client is not built yet"
    unset NEMRA_TEST_DIALOGS
    finish
}

# --- the watch, crash reports and the single instance
# These scenarios need a client built with NEMRA_TEST_HOOKS: it logs each
# dialog it opens ("dialog: <caption>"), and can run its watch on the game
# server faster and crash on purpose.

has_lines() { [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -ge "$3" ]; }
has_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }
# Whether the last dialog a client's log (the first argument) names is the second.
last_dialog_in() { [ "$(grep "^dialog: " "$1" | tail -1)" = "dialog: $2" ]; }
last_dialog_is() { last_dialog_in "$WORK/client.log" "$1"; }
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
# The same, and the player reads the server's advice and closes it.
enter_world() {
    log_in
    close_advice
}

# The same where the advice's looks are not the point: the client's log tells
# that it opens, what it says and that it goes with Return.
enter_world_by_log() {
    log_in
    advice_opens "$WORK/client.log"
    keys Return
    wait_until "the advice box stayed open" not last_dialog_is "For Your Information"
}

# The game login's advice: the box "For Your Information" with the server's
# "Welcome!" stays over the game screen until the player closes it with
# Return. The client's log (default client.log) names the box and its text;
# on the screen the box, centred on the window, shows a line of light text,
# and it is gone after the key.
# shellcheck disable=SC2120
close_advice() {
    advice_log=${1:-$WORK/client.log}
    advice_opens "$advice_log"
    advice_line="$((WIDTH / 2 - 70)) $((HEIGHT / 2 - 30)) 140 24"
    # shellcheck disable=SC2086
    wait_until "the advice box shows no text" shows_text $advice_line
    # shellcheck disable=SC2086
    advice_boxed=$(region $advice_line)
    shot "${2:-advice}"
    keys Return
    # Gone, whatever opens next (a notice queued behind it).
    wait_until "the advice box stayed open" not last_dialog_in "$advice_log" "For Your Information"
    # shellcheck disable=SC2086
    await_change "$advice_boxed" $advice_line
}
# Waits until the client whose log is given shows the advice, which says "Welcome!".
advice_opens() {
    wait_until "no advice box over the game screen" last_dialog_in "$1" "For Your Information"
    [ "$(grep -A1 "^dialog: For Your Information\$" "$1" | tail -1)" = "dialog text: Welcome!" ] ||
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
# A client that stops with an error (process id, log, error code, picture
# name): its box is on the screen with its light text on dark, Return closes
# it, and the client ends with code 1 and the error code in its log.
answer_error_box() {
    await_box "Nemra Error"
    wait_until "the box shows no text" eval \
        '[ "$(import -window "$BOX" -format "%[fx:maxima > 0.7]" info: 2>/dev/null)" = 1 ]'
    shot "$4"
    close_box
    await_end "$1" "the client with error $3 did not end once its box was closed"
    [ $CODE -eq 1 ] && grep -q "(Error Code $3)" "$2" || fail "the client with error $3 $(how_ended $CODE)"
}

# The game server falls silent: the client warns that it does not respond,
# gives up with "Connection lost" and is back at the character list. The
# client's clock runs twice as fast, so the warning comes within 10 s and the
# end 30 s later; a client held up for a few seconds by a busy machine still
# hears the server before it would warn.
scenario_watch() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CLOCK_SCALE=2
    start
    enter_world_by_log
    # The server falls silent once the player has read its advice; the
    # dialogs from here on are the watch's.
    from=$(($(wc -l <"$WORK/client.log") + 1))
    kill -USR2 "$SERVER"
    await SILENT
    wait_until "the client never warned that the server does not respond" opened_since "$from" Warning 1
    wait_until "the client never opened \"Connection lost\"" opened_since "$from" "Connection lost" 1
    shot connection-lost
    keys Return
    wait_until "the client did not return to the character list" opened_since "$from" "Select Character" 1
    opened_since "$from" Warning 2 && fail "not exactly one not-responding notice"
    unset NEMRA_TEST_DIALOGS NEMRA_TEST_CLOCK_SCALE
    finish
}
# Whether the client's log, from line FROM on, names the dialog COUNT times or more.
opened_since() { [ "$(tail -n "+$1" "$WORK/client.log" | grep -c -- "^dialog: $2\$")" -ge "$3" ]; }

# A failure inside the loop ends the client with code 1 and a report in
# "Error.txt"; the next start offers it and the next login sends it.
scenario_crash() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CRASH=fault
    start
    log_in
    await_box "Nemra Error - Debug Assertion"
    shot crash-box
    close_box
    await_end "$CLIENT" "the crashed client did not end once its box was closed"
    [ $CODE -eq 1 ] || fail "the crashed client $(how_ended $CODE)"
    REPORT="$XDG_DATA_HOME/nemra/Error.txt"
    grep -q "^Debug Assertion 10.38 " "$REPORT" && grep -q "access violation (write attempt at 0*)" "$REPORT" &&
        grep -q "^Player Name: Tester (Zorlan)" "$REPORT" && ! grep -q "^Operating System: Unaquired" "$REPORT" ||
        fail "Error.txt holds no full report: $(cat "$REPORT")"
    stop
    unset NEMRA_TEST_CRASH
    start
    await_dialog "Error Report"
    typed "walking north"
    keys Return
    enter_world_by_log
    grep -q "^CLIENT CERRORFILEENTRY {'Title': 'Debug Assertion 10.38 .*'Comment': 'Comment: walking north'}" \
        "$WORK/server.log" || fail "the report was not sent"
    [ ! -e "$REPORT" ] || fail "Error.txt is still there after the report was sent"
    unset NEMRA_TEST_DIALOGS
    finish
}

# One player runs one client: a second one stops with error 29, a game
# master's starts beside it.
scenario_instance() {
    start
    "$NEMRA" >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends the extra clients with the server.
    SERVER="$SERVER $SECOND"
    answer_error_box "$SECOND" "$WORK/second.log" 29 second-client
    "$NEMRA" gamemaster >"$WORK/gamemaster.log" 2>&1 &
    GAMEMASTER=$!
    SERVER="$SERVER $GAMEMASTER"
    wait_up_to $WINDOW_WAIT "the game master's client opened no window" has_window "$GAMEMASTER"
    kill -TERM "$GAMEMASTER"
    await_end "$GAMEMASTER" "the game master's client did not end on SIGTERM"
    [ $CODE -eq 0 ] || fail "the game master's client $(how_ended $CODE) after SIGTERM"
    # An engine this display cannot run (engine 2 takes Mesa for software)
    # stops a client with error 13, told in a box too.
    "$NEMRA" gamemaster engine 2 >"$WORK/engine.log" 2>&1 &
    ENGINE=$!
    SERVER="$SERVER $ENGINE"
    answer_error_box "$ENGINE" "$WORK/engine.log" 13 engine-error
    # The same on a display with only the X server's own font, where the
    # system's box cannot open: the client draws the box with its own fonts.
    E2E_XVFB_FONTS=built-ins sh "$HERE/run.sh" "$NEMRA" "$PORT" own_box ||
        fail "no box of the client's own"
    finish
}

# Engine 2 stops with error 13 on a display without the system box's fonts
# (started on a display of its own by scenario_instance).
scenario_own_box() {
    user_dirs
    "$NEMRA" gamemaster engine 2 >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    answer_error_box "$CLIENT" "$WORK/client.log" 13 own-box
    CLIENT=""
    grep -q "the system's message box did not open" "$WORK/client.log" || fail "the system's box opened after all"
}

# A client killed outright while its error box is open takes the box along,
# and the next start runs (also in the instant before the box is gone).
scenario_leftover_box() {
    user_dirs
    # Engine 2 takes this display's OpenGL for unusable: error 13, after the
    # lock was taken.
    "$NEMRA" engine 2 >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    await_box "Nemra Error"
    # Killed outright is the point: this client never reaches its checks at
    # exit. Its failed start ends through them, as the player's answer ends
    # it, in the instance scenario.
    kill -KILL "$CLIENT"
    reap "$CLIENT"
    "$NEMRA" >"$WORK/next.log" 2>&1 &
    CLIENT=$!
    wait_up_to $WINDOW_WAIT "the next client opened no window" eval \
        'client_alive "no window yet" && { has_window "$CLIENT" || grep -q "(Error Code 29)" "$WORK/next.log"; }'
    ! grep -q "(Error Code 29)" "$WORK/next.log" || fail "the leftover box keeps the next client out"
    wait_until "the box outlived the killed client" not find_box "Nemra Error"
    finish
}

# --- a session that ends without the player's "Exit"
# The client ends otherwise than by "Exit" while the player stands in the
# world; what a normal exit keeps is on disk all the same: the chase mode the
# player turned on (an option) and the ground walked into view (the explored
# map of the ground floor: blocks of 256 x 256 fields, a byte of colour per
# field, 0 where nothing was seen).
CHASE_BUTTON="581 201"
OPTIONS_BUTTON="535 329"

# Logs in to a still world, turns the chase mode on and walks five fields
# south from the start (1024, 1024), which brings the rows down to 1036 into
# view; none of it is on disk yet.
play_a_while() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world_by_log
    # shellcheck disable=SC2086
    click $CHASE_BUTTON
    await "CLIENT CSETTACTICS {'AttackMode': 2, 'ChaseMode': 1"
    # Each key's effect is waited for in a log: no pause after it.
    for step in 1 2 3 4 5; do
        xdotool key --window "$WINDOW" Down
        await_count "CLIENT CGOSOUTH" $step
    done
    # The channel list the server sends in answer comes after the last
    # step's new ground, which the client has taken in once the list shows.
    xdotool key --window "$WINDOW" ctrl+o
    await_dialog "New Channel"
    xdotool key --window "$WINDOW" Escape
    wait_until "the channel list stayed open" last_dialog_is none
    ! kept_on_disk || fail "the option and the explored map were saved before the end"
}
# Whether the option and the walked ground are saved.
kept_on_disk() {
    tr -d '\r' 2>/dev/null <"$XDG_DATA_HOME/nemra/Nemra.cfg" | grep -qx "ChaseMode = 1" &&
        [ "$(colour_of 1024 1035)" -gt 0 ]
}
# The saved colour of a field of the ground floor, 0 when it is unknown.
colour_of() {
    map="$XDG_DATA_HOME/nemra/Automap/$(printf '%03d%03d07.map' $(($1 / 256)) $(($2 / 256)))"
    colour=$(od -An -tu1 -j $((($1 % 256) * 256 + $2 % 256)) -N1 "$map" 2>/dev/null | tr -d ' ')
    echo "${colour:-0}"
}
# Checks after the end: the option and the walked ground were kept (and a
# field never seen is still unknown); the character left the game properly
# when the client was to log out.
check_kept() {
    kept_on_disk || fail "the option or the explored map was lost: $(ls -l "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/nemra/Automap" 2>&1)"
    [ "$(colour_of 1024 1045)" -eq 0 ] || fail "a field never seen is on the explored map"
    [ "${1:-}" != logout ] || grep -q "^CLIENT CQUITGAME" "$WORK/server.log" ||
        fail "the character did not log out"
    unset NEMRA_TEST_DIALOGS
}
# Opens the options (the button box's last button) over the game screen.
open_options() {
    # shellcheck disable=SC2086
    click $OPTIONS_BUTTON
    await_dialog Options
}

# The display goes away under a running client (the player's session ended):
# the client ends at once with code 1 and says why, keeping what a normal
# exit keeps, and the next start, on a new display, opens its window.
# The lost client ends at once, past its checks at exit, which would talk to
# the display that is gone; what it saves on the way is what the end by a
# signal saves, in the scenarios below, through those checks.
scenario_display_lost() {
    play_a_while
    end_displays
    await_end "$CLIENT" "the client kept running after its display was gone"
    [ $CODE -eq 1 ] && grep -q "the connection to the display was lost" "$WORK/client.log" ||
        fail "the client without a display $(how_ended $CODE)"
    check_kept logout
    stop
    start_display 1024x768x24 ${E2E_XVFB_FONTS:+-fp "$E2E_XVFB_FONTS"}
    export DISPLAY="$NEW_DISPLAY"
    start
    grep -q "(Error Code 29)" "$WORK/client.log" && fail "the lost client's lock keeps the next one out"
    finish
}

# A signal from the terminal or the system ends the client within seconds,
# with nobody asked, as a forced close: code 0, what the exit keeps is kept
# and the character logged out.
end_by_signal() {
    kill -"$1" "$CLIENT"
    await_end "$CLIENT" "the client kept running after SIG$1"
    [ $CODE -eq 0 ] || fail "the client $(how_ended $CODE) after SIG$1"
    grep -q "^dialog: Warning$" "$WORK/client.log" && fail "the client asked whether to exit"
    check_kept logout
    finish
}
# The terminal that started the client closes.
scenario_hangup() {
    play_a_while
    end_by_signal HUP
}
# The system ends the session, also while the options are open.
scenario_terminate() {
    play_a_while
    end_by_signal TERM
}
scenario_terminate_dialog() {
    play_a_while
    open_options
    end_by_signal TERM
}

# --- signals outside the main loop
# Whether a process is gone (one that ended and waits for its parent counts).
gone() {
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    case "$state" in Z*) return 0 ;; *) return 1 ;; esac
}
# The processes a client forked (its box runs in one).
children_of() { pgrep -P "$1" || true; }
# Ends a client that shows a box (process id, box caption, signal, exit
# code, picture name) with a signal: the client ends with the code, and the
# box and every process the client forked go with it.
end_box_by_signal() {
    await_box "$2"
    forked=$(children_of "$1")
    [ -n "$forked" ] || fail "the box \"$2\" has no process of its own"
    shot "$5"
    kill -"$3" "$1"
    await_end "$1" "the client with the box \"$2\" kept running after SIG$3"
    [ $CODE -eq "$4" ] || fail "the client with the box \"$2\" $(how_ended $CODE) after SIG$3"
    wait_until "the box \"$2\" stayed on the screen after SIG$3" box_gone
    for pid in $forked; do
        wait_until "the box's process $pid outlived the client ended by SIG$3" gone "$pid"
    done
}

# Plays a while with each save taking MS milliseconds (see slow_saves.c) and
# takes "Exit" in the exit warning.
exit_with_slow_saves() {
    cc -shared -fPIC -o "$WORK/slow_saves.so" "$HERE/slow_saves.c" -ldl || fail "the slow-save library did not build"
    CLIENT_ENV="LD_PRELOAD=$WORK/slow_saves.so NEMRA_SLOW_SAVES_MS=$1"
    play_a_while
    CLIENT_ENV=""
    keys alt+F4
    await_dialog Warning
    xdotool key --window "$WINDOW" e 2>/dev/null || true
}

# The system ends the session within moments of the player's "Exit" in the
# game: the exit's saves, slow here as on a slow disk so that the signal
# comes while they run (or, sooner still, before the client read the key),
# all finish; the client ends with code 0, the character leaves the game and
# no temporary file is left behind. One scenario for each signal, so that
# the two run beside each other.
scenario_exit_signal() { exit_with_signal TERM; }
scenario_exit_signal_hup() { exit_with_signal HUP; }
exit_with_signal() {
    signal=$1
    for delay in 0 0.02 0.06; do
        SCENARIO="exit_signal-$signal-$delay"
        echo "-- SIG$signal $delay s after \"Exit\""
        exit_with_slow_saves 1000
        # No process between the key and the signal when there is to be no pause.
        [ "$delay" = 0 ] || sleep "$delay"
        kill -"$signal" "$CLIENT"
        await_end "$CLIENT" "the client did not end after \"Exit\" and SIG$signal"
        # A window hidden between the key's press and its release leaves
        # the key held down on the display, repeating into the next client.
        xdotool keyup e
        [ $CODE -eq 0 ] || fail "the client $(how_ended $CODE) after \"Exit\" and SIG$signal"
        check_kept logout
        left=$(find "$XDG_DATA_HOME/nemra" -name "*.nemra-tmp-*")
        [ -z "$left" ] || fail "a save was left half-done: $left"
        finish
    done
}

# A save that hangs at the exit (as on a network file system): the first
# SIGINT lets it go on, a second one ends the client at once, with code 1 and
# one line saying what was not saved.
scenario_exit_signal_twice() {
    exit_with_slow_saves 3600000
    wait_until "the exit's first save never began" grep -q "^slow save$" "$WORK/client.log"
    xdotool keyup e
    kill -INT "$CLIENT"
    # Two signals sent before the first is taken would be one.
    wait_until "the client never took the first SIGINT" not sigint_pending "$CLIENT"
    kill -0 "$CLIENT" 2>/dev/null || fail "the client ended on the first SIGINT"
    kill -INT "$CLIENT"
    wait_up_to 10 "the client did not end at once on the second SIGINT" ended "$CLIENT"
    await_end "$CLIENT" "the client did not end"
    CLIENT=""
    [ $CODE -eq 1 ] || fail "the client ended by a second SIGINT with code $CODE"
    [ "$(grep -c "^nemra: ended at once by a repeated signal; the options and the explored map were not saved$" \
        "$WORK/client.log")" -eq 1 ] || fail "the client did not say once what was not saved"
    unset NEMRA_TEST_DIALOGS
    finish
}
# Whether a SIGINT waits to be taken by the process.
sigint_pending() {
    pending=$(sed -n 's/^ShdPnd:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) && [ -n "$pending" ] &&
        [ $((0x$pending & 2)) -ne 0 ]
}

# A client that cannot start (another one runs) shows its box until the
# player answers it; the terminal or the system ending it ends it with the
# code of the failed start, and takes the box along.
scenario_start_box_signal() {
    start
    for signal in INT TERM HUP; do
        "$NEMRA" >"$WORK/second-$signal.log" 2>&1 &
        SECOND=$!
        # stop ends it with the server.
        SERVER="$SERVER $SECOND"
        end_box_by_signal "$SECOND" "Nemra Error" "$signal" 1 "box-$signal"
        grep -q "(Error Code 29)" "$WORK/second-$signal.log" || fail "the second client did not stop with error 29"
    done
    finish
}

# A box open on the way out goes with the client that a signal ends: the one
# about the options that could not be saved at the exit (the exit is done:
# code 0), and the crash box (code 1, as when the player answers it).
scenario_box_signal() {
    export NEMRA_TEST_DIALOGS=1
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    mv "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/away"
    # On the title screen the client ends without a question.
    keys_to_go alt+F4
    end_box_by_signal "$CLIENT" Error HUP 0 save-failed
    # The box's text stays on the terminal.
    grep -q "^Error: Could not save file '.*/Nemra.cfg'! It cannot be written: " "$WORK/client.log" ||
        fail "the box's text was lost with the box"
    mv "$XDG_DATA_HOME/away" "$XDG_DATA_HOME/nemra"
    stop
    export NEMRA_TEST_CRASH=fault
    start
    log_in
    end_box_by_signal "$CLIENT" "Nemra Error - Debug Assertion" TERM 1 crash-box
    CLIENT=""
    unset NEMRA_TEST_DIALOGS NEMRA_TEST_CRASH
    stop
}

# The display goes away while the crash box is up: the client says so once
# and ends with code 1; the box's process leaves the game and the player's
# files to the client. The client ends past its checks at exit, as in the
# display scenario above; the crash box's end through them is the box scenario's.
scenario_box_display_lost() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CRASH=fault
    start
    log_in
    await_box "Nemra Error - Debug Assertion"
    forked=$(children_of "$CLIENT")
    [ -n "$forked" ] || fail "the crash box has no process of its own"
    end_displays
    await_end "$CLIENT" "the client kept running after its display was gone"
    CLIENT=""
    [ $CODE -eq 1 ] || fail "the crashed client without a display $(how_ended $CODE)"
    for pid in $forked; do wait_until "the box's process $pid outlived the client" gone "$pid"; done
    told=$(grep -c "the connection to the display was lost" "$WORK/client.log" || true)
    [ "$told" -eq 1 ] || fail "the loss of the display was told $told times"
    logouts=$(grep -c "^CLIENT CQUITGAME" "$WORK/server.log" || true)
    [ "$logouts" -le 1 ] || fail "the logout was sent $logouts times"
    unset NEMRA_TEST_DIALOGS NEMRA_TEST_CRASH
    stop
    start_display 1024x768x24 ${E2E_XVFB_FONTS:+-fp "$E2E_XVFB_FONTS"}
    export DISPLAY="$NEW_DISPLAY"
}

framed() { wmctrl -l 2>/dev/null | grep -q "^$(printf '0x%08x' "$WINDOW") "; }
# The window's close button while the options are open: they stay, and the
# exit question comes once they are closed; "Exit" keeps what it keeps.
scenario_close_dialog() {
    play_a_while
    open_options
    # The close button is the window manager's, which frames the window now.
    openbox >"$WORK/wm.log" 2>&1 &
    SERVER="$SERVER $!"
    wait_until "the window manager did not frame the client's window" framed
    wmctrl -i -c "$WINDOW"
    last_dialog_is Options || fail "the close request closed the options"
    keys Escape
    take_exit exit-question
    check_kept
    finish
}

# A web button whose opener fails (it finds no browser, say) tells the player
# in a box; the opener's own complaints stay off the terminal.
scenario_web_page() {
    mkdir -p "$WORK/opener"
    printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' >"$WORK/opener/xdg-open"
    chmod +x "$WORK/opener/xdg-open"
    export NEMRA_TEST_DIALOGS=1 PATH="$WORK/opener:$PATH"
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    # "Access Account", the third button of the title screen's box.
    click 78 $((HEIGHT - 146))
    await_dialog "Web page not opened"
    sleep 1
    shot web-page-not-opened
    grep -q "^nemra: the web page was not opened: xdg-open ended with code 3" "$WORK/client.log" ||
        fail "no line saying why the page was not opened"
    ! grep -q "no method available" "$WORK/client.log" || fail "the opener's output reached the terminal"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    unset NEMRA_TEST_DIALOGS
    finish
}

# Where no opener is installed, "Manual" and "FAQ" of the help menu (the
# button box's sixth button) each tell the player in one box with the page's
# address; the menu closes with the click and stays closed once the box is.
HELP_BUTTON="557 329"
scenario_help_no_opener() {
    # The client's PATH holds what the client itself may start (the
    # sanitizers' symbolizer), and no xdg-open.
    mkdir -p "$WORK/no-opener"
    for tool in llvm-symbolizer; do
        found=$(command -v "$tool") && ln -sf "$found" "$WORK/no-opener/$tool"
    done
    export NEMRA_TEST_DIALOGS=1 CLIENT_ENV="PATH=$WORK/no-opener"
    start
    enter_world_by_log
    for entry in "4 Manual subtopic=manual" "5 FAQ /faq"; do
        set -- $entry
        from=$(($(wc -l <"$WORK/client.log") + 1))
        # shellcheck disable=SC2086
        click $HELP_BUTTON
        wait_until "the help menu did not open" last_dialog_is Help
        # The row's button: the 226 x 185 menu sits centred in a frame 18
        # pixels in from the left and 32 from the top, its rows 33 apart.
        click $(((WIDTH - 262) / 2 + 58)) $(((HEIGHT - 277) / 2 + 42 + $1 * 33))
        wait_until "no box said that the $2 page was not opened" last_dialog_is "Web page not opened"
        tail -n "+$from" "$WORK/client.log" | grep "^dialog text: " | grep -q -- "$3" ||
            fail "the box does not name the $2 page"
        sleep 1
        shot "$2-not-opened"
        keys Return
        wait_until "the box about the $2 page did not close" last_dialog_is none
        # A menu coming back shows in the log within a frame-timer tick.
        sleep 1
        last_dialog_is none || fail "\"$(grep "^dialog: " "$WORK/client.log" | tail -1)\" came back after the box"
        ! opened_since "$from" "Web page not opened" 2 || fail "more than one box for the $2 page"
        ! opened_since "$from" Help 2 || fail "the help menu opened again after $2"
    done
    [ "$(grep -c "^nemra: the web page was not opened: xdg-open could not be started" "$WORK/client.log")" -eq 2 ] ||
        fail "not one line for each page saying why it was not opened"
    unset NEMRA_TEST_DIALOGS CLIENT_ENV
    finish
}

# A save of the options that fails on the title screen (the user folder is
# gone for the moment) is told in a box: the Server Log is not on screen there.
scenario_options_unsaved() {
    export NEMRA_TEST_DIALOGS=1
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    mv "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/away"
    # "Options", the fourth button of the title screen's box.
    click 78 $((HEIGHT - 116))
    await_dialog Options
    keys Return
    await_dialog Error
    sleep 1
    shot options-not-saved
    grep -q "^nemra: Could not save file '.*/Nemra.cfg'! It cannot be written: " "$WORK/client.log" ||
        fail "no line saying the options were not saved"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    mv "$XDG_DATA_HOME/away" "$XDG_DATA_HOME/nemra"
    unset NEMRA_TEST_DIALOGS
    finish
}

# What an export on the title screen runs into comes in one box: here two
# block files of the explored map that cannot be read. They stay as they are.
scenario_export_damaged() {
    export NEMRA_TEST_DIALOGS=1
    maps="$WORK/data-$SCENARIO/nemra/Automap"
    mkdir -p "$maps"
    printf 'damaged' >"$maps/12812707.map"
    printf 'damaged' >"$maps/12812807.map"
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    click 78 $((HEIGHT - 116))
    await_dialog Options
    # "Export", the sixth button of the menu, left of the middle.
    click $((WIDTH / 2 - 132)) $((HEIGHT / 2 + 59))
    await_dialog "Export Data"
    keys Return
    await_dialog "Export successful"
    keys Return
    await_dialog Error
    sleep 1
    shot one-box
    [ "$(grep -c "^nemra: Map file '.*/Automap/12812[78]07\.map' was corrupted!$" "$WORK/client.log")" -eq 2 ] ||
        fail "the two damaged block files were not named"
    keys Return
    await_dialog Options 2
    [ "$(grep -c "^dialog: Error$" "$WORK/client.log")" -eq 1 ] || fail "more than one box for the export"
    [ "$(cat "$maps/12812707.map" "$maps/12812807.map")" = "damageddamaged" ] ||
        fail "a damaged block file was changed"
    unset NEMRA_TEST_DIALOGS
    finish
}

# --- chat, channels, walking and containers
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

# Ends a scenario: the server found no fault in what the client sent.
finish() {
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    # The client ends as at the end of a session, so that its own checks at
    # exit (the sanitizers' leak check among them) run in every scenario.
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
# "text console TAB: ...", "box: ..."); the screen is read only where the
# pixels are the point. told_in LOG PID LINE [COUNT]: whether the log of
# that client holds the whole line COUNT times (default once).
told_in() {
    ended "$2" && fail "the client $2 ended while waiting for \"$3\" in its log"
    [ "$(grep -c -x -F -- "$3" "$1" 2>/dev/null)" -ge "${4:-1}" ]
}
# await_told WHAT LINE [COUNT]: waits for the line in the first client's log;
# WHAT names it when it does not come.
await_told() { wait_until "$1" told_in "$WORK/client.log" "$CLIENT" "$2" "${3:-1}"; }
# The same for the second player's client.
await_second_told() { wait_until "$1" told_in "$WORK/second.log" "$SECOND" "$2" "${3:-1}"; }

# A server's words appear in Local Chat; a yell is sent; a line holding the
# password is never sent and the warning box appears and closes again.
scenario_chat() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    typed "my secret is safe"
    keys Return
    await_dialog "Account Data Warning"
    shot warning
    keys Return
    wait_until "the account data warning stayed open" last_dialog_is none
    kill -USR1 "$SERVER"
    await "SERVER STALK"
    await_told "Sabrina's greeting did not reach Local Chat" "text console Local Chat: Sabrina: Welcome, Tester!"
    shot greeting
    typed "#y hello"
    keys Return
    await "CLIENT CTALK {'Mode': 3, 'Text': 'hello'}"
    await_told "the yell did not reach Local Chat" "text console Local Chat: Tester: hello"
    grep -q "CTALK.*secret" "$WORK/server.log" && fail "the password was sent"
    grep -q "secret" "$WORK/client.log" && fail "the password reached the client's log"
    unset NEMRA_TEST_DIALOGS
    finish
}

# A channel opened in the game gets a tab; after logging out and in again it
# is rejoined while the character is pending and its tab is back.
scenario_channels() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $TAB_ROW
    tabs=$(region $TAB_ROW)
    keys ctrl+o
    await "CLIENT CGETCHANNELS"
    await_dialog "New Channel"
    shot channel-list
    click 222 155
    click 327 332
    await "CLIENT CJOINCHANNEL {'ChannelID': 3}"
    await_change "$tabs" $TAB_ROW
    shot in-game
    keys ctrl+q
    await "CLIENT CQUITGAME"
    await_dialog "Select Character" 2
    shot logged-out
    keys Return
    wait_until "no second world entry" has_lines "$WORK/server.log" GAME_RUNNING_CONFIRMED 2
    close_advice
    wait_until "the channel was not rejoined" has_lines "$WORK/server.log" "CLIENT CJOINCHANNEL {'ChannelID': 3}" 2
    # The game screen is up again (the client confirmed the world entry);
    # once its tab row is drawn, it holds more than the two fixed tabs.
    await_settled $TAB_ROW
    [ "$(region $TAB_ROW)" != "$tabs" ] || fail "the rejoined channel has no tab"
    shot rejoined
    unset NEMRA_TEST_DIALOGS
    finish
}

# An arrow key steps and the map scrolls; a click on a field sends the path.
scenario_walk() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)
    keys Up
    await "CLIENT CGONORTH"
    await_change "$view" $MAP_VIEW
    shot stepped
    click 293 210
    await "CLIENT CGOPATH"
    shot path
    unset NEMRA_TEST_DIALOGS
    finish
}

# A crate opens in the side column, an object goes from it to the inventory,
# and the crate closes again.
scenario_container() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    # The crate is clicked once the map is drawn.
    await_settled $MAP_VIEW
    column=$(region $COLUMN_FREE)
    xdotool mousemove --window "$WINDOW" 266 101 click 3
    wait_until "no menu opened on the crate" last_dialog_is "(no caption)"
    shot menu
    click 300 133
    await "CLIENT CUSEOBJECT"
    await_change "$column" $COLUMN_FREE
    await_settled $COLUMN_FREE
    shot open
    # The apples go to the right hand; the count box asks how many (all).
    hand=$(region 510 207 28 28)
    xdotool mousemove --window "$WINDOW" 490 382 sleep 0.3 mousedown 1 sleep 0.3 \
        mousemove --window "$WINDOW" 500 360 sleep 0.3 mousemove --window "$WINDOW" 523 221 sleep 0.3 mouseup 1
    await_dialog "Move Objects"
    shot how-many
    keys Return
    await "CLIENT CMOVEOBJECT {'FromX': 65535, 'FromY': 64, 'FromZ': 1, 'ObjectType': 137.*'ToY': 5.*'Count': 3}"
    await_change "$hand" 510 207 28 28
    shot moved
    await_settled $COLUMN_FREE
    column=$(region $COLUMN_FREE)
    click 590 351
    await "CLIENT CCLOSECONTAINER {'Container': 0}"
    await_change "$column" $COLUMN_FREE
    shot closed
    unset NEMRA_TEST_DIALOGS
    finish
}

# The console's two fixed tabs (Local Chat, Server Log) and where their menu
# opens: at the mouse, its first entry "Save Window" just below and right of it.
FIXED_TABS="60 160"
TAB_Y=354
tab_menu_at() { echo "$1 $TAB_Y 90 36"; }

# A right click on either fixed tab opens the tab menu, Escape closes it, and
# "Save Window" on the Server Log appends the log to its file in the user
# folder; the client keeps running throughout.
scenario_tab_menu() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    opened=0
    for tab in $FIXED_TABS; do
        menu=$(tab_menu_at "$tab")
        xdotool mousemove --window "$WINDOW" "$tab" $TAB_Y click 3
        opened=$((opened + 1))
        await_dialog "(no caption)" $opened
        # shellcheck disable=SC2086
        await_settled $menu
        shot "menu-$tab"
        # shellcheck disable=SC2086
        shown=$(region $menu)
        keys Escape
        wait_until "the tab menu stayed open after Escape" last_dialog_is none
        # shellcheck disable=SC2086
        await_change "$shown" $menu
    done
    set -- $FIXED_TABS
    xdotool mousemove --window "$WINDOW" "$2" $TAB_Y click 3
    await_dialog "(no caption)" $((opened + 1))
    # The open menu takes the click, drawn or not.
    click $(($2 + 20)) $((TAB_Y + 9))
    wait_until "the Server Log was not saved in the user folder" test -s "$XDG_DATA_HOME/nemra/Server Log.txt"
    grep -q "^Channel Server Log saved at " "$XDG_DATA_HOME/nemra/Server Log.txt" ||
        fail "the saved Server Log does not begin with its heading"
    wait_until "the tab menu stayed open after its entry was chosen" last_dialog_is none
    shot saved
    ended "$CLIENT" && fail "the client ended"
    unset NEMRA_TEST_DIALOGS
    finish
}

# --- engines and a hostile server
# Waits until the screen stands still: two pictures of it in a row agree,
# and unlike the still screen named $2 if given. The last one is left in
# $WORK/$1.png.
settled() {
    import -window root "$WORK/$1.png" 2>/dev/null
    wait_until "the screen never stood still ($1)" screen_still "$@"
}
screen_still() {
    ended "$CLIENT" && fail "the client ended while waiting for a still screen ($1)"
    cp "$WORK/$1.png" "$WORK/last.png" && sleep 0.3 && import -window root "$WORK/$1.png" 2>/dev/null &&
        cmp -s "$WORK/$1.png" "$WORK/last.png" && ! { [ -n "${2:-}" ] && cmp -s "$WORK/$1.png" "$WORK/$2.png"; }
}

# Whether the map view of the client's window shows some light.
map_lit() {
    [ "$(import -window root -crop "409x299+$((X + 7))+$((Y + 5))" +repage png:- 2>/dev/null |
        convert - -format "%[fx:maxima > 0.2]" info: 2>/dev/null)" = 1 ]
}

# The game screen on each engine, chosen on the command line, in a world that
# stands still: the map views agree as the rendering tests' engines do (a few
# units per channel where light is filtered, stretched edges aside).
scenario_engines() {
    # This display draws OpenGL with Mesa, which engine 2 takes for hardware only when told.
    export NEMRA_TEST_DIALOGS=1 NEMRA_MESA_COUNTS_AS_HARDWARE=1
    for engine in 0 1 2; do
        # Each engine's client starts with user data of its own, as a first
        # start: the one before ended as a session does and saved that it
        # showed the message of the day.
        SCENARIO="engines-$engine"
        CLIENT_ARGS="engine $engine"
        start --still
        CLIENT_ARGS=""
        import -window root "$WORK/title.png"
        enter_world
        # No dialog is left over the game screen.
        wait_until "a dialog stayed open on the game screen" last_dialog_is none
        # A client slowed down by a busy machine may show a still screen
        # before it has drawn the world into it.
        wait_until "engine $engine left the map view dark" map_lit
        settled "engine-$engine" title
        shot "engine-$engine"
        # The map view of a window of the first start's size.
        convert "$WORK/engine-$engine.png" -crop "409x299+$((X + 7))+$((Y + 5))" +repage "$WORK/map-$engine.png"
        [ "$(convert "$WORK/map-$engine.png" -format "%[fx:maxima > 0.2]" info:)" = 1 ] ||
            fail "engine $engine left the map view dark"
        finish
    done
    SCENARIO=engines
    # Engine 0 scales the map view without filtering and engines 1 and 2
    # bilinearly, so single pixels of the grass differ a lot; averages over
    # blocks of 4 x 4 agree within 4 units (1.6%) but for sprite edges, about
    # 1.3% of the 7,650 blocks. A map shifted by one pixel differs in 7.6%,
    # one squeezed at its edges in 3.9%, one darkened by 5% in all: 2.5% pass.
    for engine in 1 2; do
        differing=$(convert "$WORK/map-0.png" "$WORK/map-$engine.png" -scale 25% -compose difference -composite \
            -separate -evaluate-sequence max -threshold 1.6% -format "%[fx:round(mean*w*h)]" info:)
        echo "engine $engine: $differing of 7650 blocks differ from engine 0 by more than 4"
        [ "$differing" -le 191 ] || fail "engine $engine draws another map view than engine 0"
    done
    unset NEMRA_TEST_DIALOGS NEMRA_MESA_COUNTS_AS_HARDWARE
}

# Hostile messages after world entry, in a still world: each ends the
# connection with a box before the character list, the client lives on and
# enters the world again, and the player's files are whole when it ends.
HOSTILE="creature_cut_short unknown_object_type container_with_more_objects_than_slots talk_mode_42
dialog_text_too_long"
scenario_hostile() {
    # The exit code counts: leaks of the system's libraries are not the client's.
    export NEMRA_TEST_DIALOGS=1 LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$HERE/../../scripts/lsan-suppressions.txt}"
    # shellcheck disable=SC2086
    start --still --hostile $HOSTILE
    USER_DATA="$XDG_DATA_HOME/nemra"
    # A hostile message follows each world entry at once, before the player
    # could read the advice; after the last entry none comes and the advice
    # waits for the player.
    log_in
    count=0
    for name in $HOSTILE; do
        count=$((count + 1))
        await "HOSTILE_SENT $name"
        await_dialog "Connection failed" $count
        last_dialog_is "Connection failed" || fail "the character list came before the box"
        shot "box-$count"
        # Leaving the game saved the configuration.
        [ $count -gt 1 ] || cp "$USER_DATA/Nemra.cfg" "$WORK/before.cfg"
        keys Return
        await_dialog "Select Character" $((count + 1))
        keys Return
    done
    wait_until "no world entry after the last hostile message" \
        has_lines "$WORK/server.log" GAME_RUNNING_CONFIRMED $((count + 1))
    close_advice
    keys Up
    await "CLIENT CGONORTH"
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    # The player closes the window (Alt+F4) and takes "Exit" in the warning.
    keys alt+F4
    take_exit exit-warning
    [ ! -e "$USER_DATA/Error.txt" ] || fail "the client wrote an error report"
    # The configuration reads as before: the same keys, each "Key = value" (lines end in CR LF).
    tr -d '\r' <"$USER_DATA/Nemra.cfg" | grep -v -E '^#|^[A-Za-z]+ = .+$|^$' && fail "the configuration holds lines it cannot read"
    keys_of() { grep -o -E '^[A-Za-z]+ =' "$1" | sort -u; }
    [ "$(keys_of "$WORK/before.cfg")" = "$(keys_of "$USER_DATA/Nemra.cfg")" ] ||
        fail "the configuration lost entries"
    # Every automap file holds its two layers of 256 x 256 fields and its marks.
    ls "$USER_DATA"/Automap/*.map >/dev/null 2>&1 || fail "no automap file was written"
    for map in "$USER_DATA"/Automap/*.map; do
        [ "$(wc -c <"$map")" -ge 131076 ] || fail "$map is cut short"
    done
    unset NEMRA_TEST_DIALOGS
    stop
}

# --- under a window manager
# The saved window placement: "x,y,width,height,flag".
placement() { tr -d '\r' <"$XDG_DATA_HOME/nemra/Nemra.cfg" | sed -n 's/^WindowedMode = (\(.*\))$/\1/p'; }
# The client window's size as the window manager has made it: "widthxheight".
window_size() { xwininfo -id "$WINDOW" | sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/\1/p' | paste -sd x; }
is_maximised() { xprop -id "$WINDOW" _NET_WM_STATE | grep -q MAXIMIZED_VERT; }
# The player closes the window with the frame's close button (not in the
# game: the client ends at once, saving its placement).
close_window() {
    wmctrl -i -c "$WINDOW"
    await_end "$CLIENT" "the client did not end on the close button"
    CLIENT=""
    [ $CODE -eq 0 ] || fail "the closed client ended with code $CODE"
}
# Starts the client again after that.
open_window() {
    "$NEMRA" >>"$WORK/client.log" 2>&1 &
    CLIENT=$!
    await_window
    # Keys reach the window once it has the focus.
    timeout 30 xdotool windowactivate --sync "$WINDOW" || fail "the client's window did not take the focus"
}
restart() { close_window && open_window; }

# Ten starts and exits keep the window's place and size, also with two
# full-screen round trips in one of them; a maximised window is saved with
# its last normal rectangle and goes back to it. The title screen needs no
# server: its own ctest entry runs it beside the others.
scenario_wm() {
    openbox >"$WORK/wm.log" 2>&1 &
    SERVER=$!
    wait_until "the window manager did not start" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    user_dirs
    open_window
    normal=$(window_size)
    close_window
    first=$(placement)
    case "$first" in *,no) ;; *) fail "no normal placement saved: $first" ;; esac
    # The full-screen key needs a full-screen mode among the options.
    printf 'FullscreenMode = (1024,768,32)\r\n' >>"$XDG_DATA_HOME/nemra/Nemra.cfg"
    open_window
    cycle=1
    while [ $cycle -lt 10 ]; do
        restart
        [ "$(placement)" = "$first" ] || fail "start $cycle changed the placement from $first to $(placement)"
        cycle=$((cycle + 1))
        [ $cycle -eq 5 ] || continue
        for trip in 1 2; do
            xdotool key ctrl+f
            wait_until "full screen $trip was not entered" eval '[ "$(window_size)" = 1024x768 ]'
            shot "fullscreen-$trip"
            xdotool key ctrl+f
            wait_until "full screen $trip was not left for $normal" eval '[ "$(window_size)" = "$normal" ]'
        done
    done
    wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
    wait_until "the window was not maximised" is_maximised
    restart
    [ "$(placement)" = "${first%,no},yes" ] || fail "the maximised exit saved $(placement), not $first maximised"
    wait_until "the window did not start maximised" is_maximised
    shot maximised
    wmctrl -i -r "$WINDOW" -b remove,maximized_vert,maximized_horz
    wait_until "the maximised window did not go back to $normal" eval '[ "$(window_size)" = "$normal" ]'
    shot normal
    close_window
    [ "$(placement)" = "$first" ] || fail "the restored window saved $(placement), not $first"
    stop
}

# --- what a player tries in the local world, alone and beside another player
# The player's own character in the middle of the map view, the first lines of
# the quest log's list and of the quest line's missions (and a part of each
# list that stays empty), the second slot of a container in the side column
# and the VIP window's first entry.
PLAYER_FIELD="185 115 55 55"
QUEST_LINES="152 80 150 28"
QUEST_EMPTY="152 250 150 28"
MISSION_LINES="152 102 150 28"
MISSION_EMPTY="152 170 150 28"
SECOND_SLOT="474 366 28 28"
VIP_ENTRY="440 360 140 16"

# Waits up to 60 s until the first region (x y width height) looks other than
# the second one.
await_differ() { wait_up_to 60 "the screen region $1 $2 $3 $4 stayed like $5 $6 $7 $8" regions_differ "$@"; }
regions_differ() { [ "$(region "$1" "$2" "$3" "$4")" != "$(region "$5" "$6" "$7" "$8")" ]; }

# How many pixels of a region (x y width height) have the colour the
# expression (of r, g and b) picks: red as apples are, light grey as a box's text.
pixels_where() {
    import -window root -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage png:- 2>/dev/null |
        convert - -fx "$1" -format "%[fx:round(mean*w*h)]" info:
}
red_pixels() { pixels_where "r > 0.5 && g < 0.3 && b < 0.3" "$@"; }
light_pixels() { pixels_where "r > 0.6 && g > 0.6 && b > 0.6" "$@"; }

# A wrong password is refused with the login server's text, and the player
# may try again.
scenario_refused() {
    export NEMRA_TEST_DIALOGS=1
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    typed tester
    keys Tab
    typed wrong
    keys Return
    await "REFUSED login of account 'tester'"
    await_dialog Sorry
    shot refused
    keys Return
    await_dialog "Enter Game" 2
    grep -q CHARACTER_LIST_SENT "$WORK/server.log" && fail "the server sent the character list"
    unset NEMRA_TEST_DIALOGS
    finish
}

# The quest log lists the server's two quests; the one with missions shows them.
scenario_quests() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    click 509 329
    await "CLIENT CGETQUESTLOG"
    await_dialog "Quest Log"
    await_differ $QUEST_LINES $QUEST_EMPTY
    shot quest-log
    # The second line, "The Lost Apples", has the missions.
    click 190 98
    keys Return
    await "CLIENT CGETQUESTLINE {'QuestID': 1}"
    await_dialog "Quest Line"
    await_differ $MISSION_LINES $MISSION_EMPTY
    shot quest-line
    unset NEMRA_TEST_DIALOGS
    finish
}

# Two of the three apples of a crate go to the right hand: one stays behind.
scenario_stack() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $MAP_VIEW
    xdotool mousemove --window "$WINDOW" 266 101 click 3
    wait_until "no menu opened on the crate" last_dialog_is "(no caption)"
    click 300 133
    await "CLIENT CUSEOBJECT"
    await_settled $COLUMN_FREE
    hand=$(region 510 207 28 28)
    xdotool mousemove --window "$WINDOW" 490 382 sleep 0.3 mousedown 1 sleep 0.3 \
        mousemove --window "$WINDOW" 500 360 sleep 0.3 mousemove --window "$WINDOW" 523 221 sleep 0.3 mouseup 1
    await_dialog "Move Objects"
    keys 2
    shot two-of-three
    keys Return
    await "CLIENT CMOVEOBJECT {'FromX': 65535, 'FromY': 64, 'FromZ': 1, 'ObjectType': 137.*'ToY': 5.*'Count': 2}"
    await_change "$hand" 510 207 28 28
    await_settled $COLUMN_FREE
    shot moved
    [ "$(red_pixels $SECOND_SLOT)" -gt 20 ] || fail "no apple stayed in the crate"
    unset NEMRA_TEST_DIALOGS
    finish
}

# The second client of a scenario, a game master's, runs on a display of its
# own with user data of its own; "second COMMAND..." runs a command of this
# file (keys, typed, click, region...) against it.
second() {
    (DISPLAY=$SECOND_DISPLAY WINDOW=$SECOND_WINDOW CLIENT=$SECOND X=$SECOND_X Y=$SECOND_Y && "$@")
}
find_second_window() {
    SECOND_WINDOW=$(DISPLAY=$SECOND_DISPLAY xdotool search --onlyvisible --pid "$SECOND" 2>/dev/null | head -1) &&
        [ -n "$SECOND_WINDOW" ]
}
second_dialog_is() { last_dialog_in "$WORK/second.log" "$1"; }
await_second_dialog() {
    wait_until "the second client never opened \"$1\"" has_lines "$WORK/second.log" "^dialog: $1\$" 1
}

# The player sets another outfit in the dialog the server offers.
change_outfit() {
    xdotool mousemove --window "$WINDOW" 211 152 click 3
    wait_until "no menu opened on the character" last_dialog_is "(no caption)"
    click 250 230
    await "CLIENT CGETOUTFIT"
    await_dialog "Select Outfit"
    shot outfits
    # The next outfit, then "Ok".
    click 200 231
    click 458 384
    await "CLIENT CSETOUTFIT {'PlayerOutfitType': 7"
    wait_until "the outfit dialog stayed open" last_dialog_is none
}

# Two players in one world, which holds still: the first lists the second as
# VIP; a game master's second client logs in with the account's other
# character beside the first; the VIP list shows it online, each sees the
# other walk, the first's new outfit shows in both, the second one's words
# reach the first, and the VIP list shows it offline once it logged out.
scenario_together() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    keys ctrl+p
    await_settled $COLUMN_FREE
    empty=$(region $VIP_ENTRY)
    xdotool mousemove --window "$WINDOW" 500 375 click 3
    wait_until "no menu opened in the VIP window" last_dialog_is "(no caption)"
    click 390 285
    await_dialog "Add to VIP list"
    typed "Tester Two"
    keys Return
    await "CLIENT CADDBUDDY {'Name': 'Tester Two'}"
    wait_until "the VIP dialog stayed open" last_dialog_is none
    await_settled $VIP_ENTRY
    offline=$(region $VIP_ENTRY)
    [ "$offline" != "$empty" ] || fail "the VIP list stayed empty"
    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)

    second_player_enters
    await_change "$view" $MAP_VIEW
    wait_until "the VIP is not shown online" eval '[ "$(region $VIP_ENTRY)" != "$offline" ]'
    shot arrived
    second await_settled $MAP_VIEW
    second_dialog_is none || fail "the second client shows a dialog in the game"

    # The first player stands one field east of the second one's middle.
    beside=$(second region 185 60 110 115)
    keys Up
    await "CLIENT CGONORTH"
    second await_change "$beside" 185 60 110 115
    second await_settled 185 60 110 115
    await_settled $PLAYER_FIELD
    beside=$(second region 185 60 110 115) player=$(region $PLAYER_FIELD)
    change_outfit
    await "SERVER outfit of Tester is 7"
    second await_change "$beside" 185 60 110 115
    second shot outfit-seen
    await_settled $PLAYER_FIELD
    [ "$(region $PLAYER_FIELD)" != "$player" ] || fail "the player's outfit did not change on the map"
    shot outfit

    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)
    second keys Down
    await "CLIENT CGOSOUTH"
    await_change "$view" $MAP_VIEW
    second typed "hello Tester"
    second keys Return
    await "CLIENT CTALK {'Mode': 1, 'Text': 'hello Tester'}"
    await_told "Tester did not hear Tester Two" "text console Local Chat: Tester Two: hello Tester"
    shot talked
    second keys ctrl+q
    await "LEFT Tester Two"
    wait_until "the VIP is not shown offline again" eval '[ "$(region $VIP_ENTRY)" = "$offline" ]'
    shot left
    # Its options go to its own folder and leave the first player's as they
    # were (a save puts a new file in place).
    first_options=$(stat -c "%i %y" "$XDG_DATA_HOME/nemra/Nemra.cfg" 2>&1 || true)
    end_second_player
    [ -s "$WORK/second-player/Nemra.cfg" ] || fail "the second client saved no options in its own folder"
    [ "$(stat -c "%i %y" "$XDG_DATA_HOME/nemra/Nemra.cfg" 2>&1 || true)" = "$first_options" ] ||
        fail "the second client changed the first one's options"
    unset NEMRA_TEST_DIALOGS
    finish
}

# The second player of a scenario: a game master's client on a display of its
# own logs in with the account's second character, "Tester Two", and reads the
# server's advice; "second COMMAND..." then drives it. It starts as the README
# starts it: the same user, with a user-data folder of its own.
second_player_enters() {
    start_display 1024x768x24
    SECOND_DISPLAY=$NEW_DISPLAY
    mkdir -p "$WORK/second-player"
    DISPLAY=$SECOND_DISPLAY "$NEMRA" gamemaster path "$WORK/second-player" >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends it with the server.
    SERVER="$SERVER $SECOND"
    wait_up_to $WINDOW_WAIT "the game master's client opened no window" find_second_window
    eval "$(DISPLAY=$SECOND_DISPLAY xdotool getwindowgeometry --shell "$SECOND_WINDOW" | sed -n "s/^\([XY]\)=/SECOND_\1=/p")"
    second timeout 30 xdotool windowactivate --sync "$SECOND_WINDOW" 2>/dev/null ||
        second timeout 30 xdotool windowfocus --sync "$SECOND_WINDOW" ||
        fail "the second client's window did not take the focus"
    wait_until "no title screen in the second client" second_dialog_is none
    second enter_game
    await_second_dialog "Enter Game"
    second type_account
    second keys Return
    await_second_dialog "Message of the Day"
    second keys Return
    await_second_dialog "Select Character"
    second keys Down Return
    await "ENTERED Tester Two"
    second close_advice "$WORK/second.log" advice-second
}

# The second player's client ends as at the end of a session, with code 0.
end_second_player() {
    kill -TERM "$SECOND"
    await_end "$SECOND" "the second client kept running after SIGTERM"
    [ $CODE -eq 0 ] || fail "the second client ended by SIGTERM with code $CODE"
}

# How many pixels of a region have the colour of a private message (cyan).
cyan_pixels() { pixels_where "r < 0.5 && g > 0.9 && b > 0.9" "$@"; }

# Two players in one still world: Tester Two's private message reaches Tester,
# in Local Chat and in the middle of the screen; one to a character that is
# not logged in is answered with the server's text on Tester Two's screen.
# Tester invites Tester Two to a party, which it joins; a trade with it is
# refused; Tester's own private chat channel opens, and Tester Two, invited,
# joins it. Each answer shows as a text on the screen of the player it is for:
# its client's log says so, whenever it shows, however soon it fades.
scenario_social() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    await_settled $MAP_VIEW
    view=$(region $MAP_VIEW)
    second_player_enters
    # Tester sees Tester Two arrive (its menu is asked for on the map below).
    await_change "$view" $MAP_VIEW
    await_settled $CONSOLE_TEXT
    [ "$(cyan_pixels $CONSOLE_TEXT)" -lt 20 ] || fail "Local Chat shows a private message before one was sent"

    second typed "*Tester* hello from two"
    second keys Return
    await "CLIENT CTALK {'Mode': 5, 'Addressee': 'Tester', 'Text': 'hello from two'}"
    await "SERVER private message from Tester Two to Tester"
    await_told "Tester was not shown the private message in the middle of the screen" \
        "text game: Tester Two: hello from two"
    await_told "the private message is not in Local Chat" "text console Local Chat: Tester Two: hello from two"
    await_settled $CONSOLE_TEXT
    shot private-message
    [ "$(cyan_pixels $CONSOLE_TEXT)" -ge 20 ] || fail "the private message is not drawn in Local Chat"

    # The input line now starts with "*Tester* " for the next message to Tester.
    second keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    second typed "*Lost World* are you there"
    second keys Return
    await "CLIENT CTALK {'Mode': 5, 'Addressee': 'Lost World', 'Text': 'are you there'}"
    await_second_told "Tester Two was not told that Lost World is not online" \
        "text info: A player with this name is not online."

    # Tester Two stands west of Tester: Tester invites it to a party from the
    # menu on it, and it joins from its own menu on Tester, east of it. Each
    # is told the other's step.
    xdotool mousemove --window "$WINDOW" 184 152 click 3
    wait_until "no menu opened on Tester Two" last_dialog_is "(no caption)"
    shot menu
    click 233 333
    await "CLIENT CINVITETOPARTY {'CharacterID': 268435458}"
    await "SERVER Tester invited Tester Two to the party"
    await_told "Tester was not told that Tester Two is invited" "text info: Tester Two has been invited."
    await_second_told "Tester Two was not shown the invitation" "text info: Tester invites you to his party."
    second xdotool mousemove --window "$SECOND_WINDOW" 238 152 click 3
    wait_until "no menu opened on Tester" second_dialog_is "(no caption)"
    second click 301 333
    await "CLIENT CJOINPARTY {'CharacterID': 268435457}"
    await "SERVER Tester Two joined the party of Tester"
    await_told "Tester was not told that Tester Two joined" "text info: Tester Two has joined the party."
    await_second_told "Tester Two was not told that it joined" "text info: You have joined Tester's party."

    # A trade with Tester Two is refused with a text on Tester's screen: the
    # backpack's "Trade with ...", then Tester Two as the partner.
    xdotool mousemove --window "$WINDOW" 523 186 click 3
    wait_until "no menu opened on the backpack" last_dialog_is "(no caption)"
    click 436 245
    click 184 152
    await "CLIENT CTRADEOBJECT"
    await "SERVER refused a trade of Tester with Tester Two"
    await_told "Tester was not told that the trade is refused" \
        "text info: Trading with other players is not possible in this world."

    # Tester opens a private chat channel of its own from the channel list and
    # invites Tester Two, who joins it from its own list. A tab opens with
    # the channel's participants.
    keys ctrl+o
    await_dialog "New Channel"
    # The third line: "Private Chat Channel".
    click 253 180
    click 327 332
    await "CLIENT COPENOWNCHANNEL"
    await "SERVER Tester opened private channel 10"
    await_told "Tester's channel has no tab" "text console channel 10: Channel participants: Tester."
    typed "#i Tester Two"
    keys Return
    await "CLIENT CINVITETOCHANNEL {'Name': 'Tester Two'}"
    # The second time: the party's invitation was the first.
    await_told "Tester was not told that Tester Two is invited to the channel" "text info: Tester Two has been invited." 2
    await_second_told "Tester Two was not shown the invitation to the channel" \
        "text info: Tester invites you to his private chat channel."
    second keys ctrl+o
    await_second_dialog "New Channel"
    # The third line now: "Tester's Channel".
    second click 253 180
    second click 327 332
    await "CLIENT CJOINCHANNEL {'ChannelID': 10}"
    await_second_told "Tester Two's tab of the channel did not open" \
        "text console channel 10: Channel participants: Tester, Tester Two."
    second shot channel-joined
    await_told "Tester was not told that Tester Two entered the channel" \
        "text console channel 10: Tester Two has entered the channel."
    shot channel-entered
    unset NEMRA_TEST_DIALOGS
    end_second_player
    finish
}

SCENARIOS=${*:-login watch crash instance leftover_box display_lost hangup terminate terminate_dialog exit_signal exit_signal_hup exit_signal_twice start_box_signal box_signal box_display_lost close_dialog web_page help_no_opener options_unsaved export_damaged chat channels tab_menu walk container engines hostile refused quests stack together social wm}
for SCENARIO in $SCENARIOS; do
    echo "== $SCENARIO"
    "scenario_$SCENARIO"
done
echo "PASS"
