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
TESTSERVER="$HERE/../../tools/testserver/testserver.py"
. "$HERE/drive.sh"
for tool in xvfb-run xdotool xwininfo import python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh installs it)"; exit 1; }
done
if [ -z "${E2E_ON_DISPLAY:-}" ]; then
    # Runs on other login ports look for a free display from another number, so
    # that two starting at once do not both take the same one.
    E2E_ON_DISPLAY=1 exec xvfb-run -a -n $((PORT % 800 + 100)) -s "-screen 0 1024x768x24" sh "$0" "$NEMRA" "$PORT" "$@"
fi

WORK=$(mktemp -d)
CLIENT="" SERVER=""
trap 'stop; rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    shot failure
    for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log"; grep -v "^OK \\|CPING" "$log" | tail -30; }; done
    exit 1
}

shot() {
    [ -n "${E2E_SHOTS:-}" ] || return 0
    mkdir -p "$E2E_SHOTS"
    import -window root "$E2E_SHOTS/e2e-$SCENARIO-$1.png" 2>/dev/null || true
}

# Starts the test server (its options follow) and the client with fresh user
# data, and waits for the client's window.
start() {
    export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data-$SCENARIO"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    serve "$PORT" "$(dirname "$NEMRA")" "$@"
    "$NEMRA" ${CLIENT_ARGS:-} >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    await_window
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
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

# Logs in as tester/secret, takes the first character and walks one step.
scenario_login() {
    start --account tester --password secret --character Tester
    enter_game
    shot enter-game
    type_account
    keys Return
    await CHARACTER_LIST_SENT
    sleep 2
    shot message-of-the-day
    keys Return
    shot character-list
    keys Return
    await GAME_RUNNING_CONFIRMED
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
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    grep -q "not built yet" "$WORK/client.log" && fail "a part of the client is not built yet"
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
    type_account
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

# --- chat, channels, walking and containers
# Regions of the 600 x 450 game screen (x y width height): the middle of the
# map view (where boxes open), the whole map view, the console's tab row and
# its text, and the side column below the inventory (where containers open).
MAP_MIDDLE="150 110 300 80"
MAP_VIEW="6 6 410 298"
TAB_ROW="6 345 390 19"
CONSOLE_TEXT="8 367 400 55"
COLUMN_FREE="426 345 170 100"

# A checksum of a region of the client's window: x y width height.
region() { import -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage rgb:- 2>/dev/null | md5sum; }

# Waits up to 30 s until the region (after the checksum) no longer has the checksum.
await_change() {
    before=$1
    shift
    tries=0
    while [ "$(region "$@")" = "$before" ]; do
        tries=$((tries + 1))
        [ $tries -le 150 ] || fail "the screen region $* never changed"
        kill -0 "$CLIENT" 2>/dev/null || fail "the client ended while waiting for the region $*"
        sleep 0.2
    done
}

# Waits up to 30 s until the region has stayed the same for 1.5 s.
await_settled() {
    tries=0 same=0 last=""
    while [ $same -lt 6 ]; do
        now=$(region "$@")
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0 last=$now; fi
        tries=$((tries + 1))
        [ $tries -le 150 ] || fail "the screen region $* never settled"
        sleep 0.25
    done
}

# Ends a scenario: the server found no fault in what the client sent.
finish() {
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    stop
}

# Logs in and enters the world with the first character, watching the
# screen instead of the dialog log; waits until the (still) map is drawn.
enter_still_world() {
    enter_game
    type_account
    dialog=$(region $MAP_MIDDLE)
    keys Return
    await CHARACTER_LIST_SENT
    await_change "$dialog" $MAP_MIDDLE
    await_settled $MAP_MIDDLE
    keys Return
    keys Return
    await GAME_RUNNING_CONFIRMED
    await_settled $MAP_VIEW
}

# A server's words appear in Local Chat; a yell is sent; a line holding the
# password is never sent and the warning box appears and closes again.
scenario_chat() {
    start --still
    enter_still_world
    middle=$(region $MAP_MIDDLE)
    typed "my secret is safe"
    keys Return
    await_change "$middle" $MAP_MIDDLE
    shot warning
    boxed=$(region $MAP_MIDDLE)
    keys Return
    await_change "$boxed" $MAP_MIDDLE
    text=$(region $CONSOLE_TEXT)
    kill -USR1 "$SERVER"
    await "SERVER STALK"
    await_change "$text" $CONSOLE_TEXT
    shot greeting
    typed "#y hello"
    keys Return
    await "CLIENT CTALK {'Mode': 3, 'Text': 'hello'}"
    grep -q "CTALK.*secret" "$WORK/server.log" && fail "the password was sent"
    finish
}

# A channel opened in the game gets a tab; after logging out and in again it
# is rejoined while the character is pending and its tab is back.
scenario_channels() {
    start --still
    enter_still_world
    tabs=$(region $TAB_ROW) middle=$(region $MAP_MIDDLE)
    keys ctrl+o
    await "CLIENT CGETCHANNELS"
    await_change "$middle" $MAP_MIDDLE
    shot channel-list
    click 222 155
    click 327 332
    await "CLIENT CJOINCHANNEL {'ChannelID': 3}"
    await_change "$tabs" $TAB_ROW
    shot in-game
    withtrade=$(region $TAB_ROW)
    keys ctrl+q
    await "CLIENT CQUITGAME"
    await_change "$withtrade" $TAB_ROW
    await_settled $MAP_MIDDLE
    shot logged-out
    keys Return
    wait_until "no second world entry" has_lines "$WORK/server.log" GAME_RUNNING_CONFIRMED 2
    wait_until "the channel was not rejoined" has_lines "$WORK/server.log" "CLIENT CJOINCHANNEL {'ChannelID': 3}" 2
    # The game screen is up again (the client confirmed the world entry);
    # once its tab row is drawn, it holds more than the two fixed tabs.
    await_settled $TAB_ROW
    [ "$(region $TAB_ROW)" != "$tabs" ] || fail "the rejoined channel has no tab"
    shot rejoined
    finish
}

# An arrow key steps and the map scrolls; a click on a field sends the path.
scenario_walk() {
    start --still
    enter_still_world
    view=$(region $MAP_VIEW)
    keys Up
    await "CLIENT CGONORTH"
    await_change "$view" $MAP_VIEW
    shot stepped
    click 293 210
    await "CLIENT CGOPATH"
    shot path
    finish
}

# A crate opens in the side column, an object goes from it to the inventory,
# and the crate closes again.
scenario_container() {
    start --still
    enter_still_world
    column=$(region $COLUMN_FREE) menu=$(region 270 105 100 45)
    xdotool mousemove --window "$WINDOW" 266 101 click 3
    await_change "$menu" 270 105 100 45
    shot menu
    click 300 133
    await "CLIENT CUSEOBJECT"
    await_change "$column" $COLUMN_FREE
    await_settled $COLUMN_FREE
    shot open
    # The apples go to the right hand; the count box asks how many (all).
    middle=$(region $MAP_MIDDLE) hand=$(region 510 207 28 28)
    xdotool mousemove --window "$WINDOW" 490 382 sleep 0.3 mousedown 1 sleep 0.3 \
        mousemove --window "$WINDOW" 500 360 sleep 0.3 mousemove --window "$WINDOW" 523 221 sleep 0.3 mouseup 1
    await_change "$middle" $MAP_MIDDLE
    shot how-many
    keys Return
    await "CLIENT CMOVEOBJECT {'FromX': 65535, 'FromY': 64, 'FromZ': 1, 'ObjectType': 137.*'ToY': 5.*'Count': 3}"
    await_change "$hand" 510 207 28 28
    shot moved
    column=$(region $COLUMN_FREE)
    click 590 351
    await "CLIENT CCLOSECONTAINER {'Container': 0}"
    await_change "$column" $COLUMN_FREE
    shot closed
    finish
}

# --- engines and a hostile server
# Waits until the screen stands still: two pictures of it in a row agree,
# and unlike the still screen named $2 if given. The last one is left in
# $WORK/$1.png.
settled() {
    import -window root "$WORK/$1.png" 2>/dev/null
    tries=0
    until cp "$WORK/$1.png" "$WORK/last.png" && sleep 0.3 && import -window root "$WORK/$1.png" 2>/dev/null &&
        cmp -s "$WORK/$1.png" "$WORK/last.png" && ! { [ -n "${2:-}" ] && cmp -s "$WORK/$1.png" "$WORK/$2.png"; }; do
        tries=$((tries + 1))
        [ $tries -le 150 ] || fail "the screen never stood still ($1)"
        kill -0 "$CLIENT" 2>/dev/null || fail "the client ended while waiting for a still screen ($1)"
    done
}

# The game screen on each engine, chosen on the command line, in a world that
# stands still: the map views agree as the rendering tests' engines do (a few
# units per channel where light is filtered, stretched edges aside).
scenario_engines() {
    # This display draws OpenGL with Mesa, which engine 2 takes for hardware only when told.
    export NEMRA_TEST_DIALOGS=1 NEMRA_MESA_COUNTS_AS_HARDWARE=1
    for engine in 0 1 2; do
        CLIENT_ARGS="engine $engine"
        start --still
        CLIENT_ARGS=""
        import -window root "$WORK/title.png"
        enter_world
        settled "engine-$engine" title
        shot "engine-$engine"
        # The map view of a window of the first start's size.
        convert "$WORK/engine-$engine.png" -crop "409x299+$((X + 7))+$((Y + 5))" +repage "$WORK/map-$engine.png"
        [ "$(convert "$WORK/map-$engine.png" -format "%[fx:maxima > 0.2]" info:)" = 1 ] ||
            fail "engine $engine left the map view dark"
        stop
    done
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
    enter_world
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
    keys Up
    await "CLIENT CGONORTH"
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    # The player closes the window and takes "Exit" in the warning.
    kill -TERM "$CLIENT"
    await_dialog Warning
    shot exit-warning
    # The client may be gone before the key is released.
    xdotool key --window "$WINDOW" e 2>/dev/null || true
    wait_until "the client did not end" eval '! kill -0 "$CLIENT" 2>/dev/null'
    code=0
    wait "$CLIENT" || code=$?
    CLIENT=""
    [ $code -eq 0 ] || fail "the client ended with code $code"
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

SCENARIOS=${*:-login watch crash instance chat channels walk container engines hostile}
for SCENARIO in $SCENARIOS; do
    echo "== $SCENARIO"
    "scenario_$SCENARIO"
done
echo "PASS"
