# shellcheck shell=sh
# Sessions that end without the player's "Exit", and signals outside the main loop.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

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
    enter_world
    # shellcheck disable=SC2086
    click $CHASE_BUTTON
    await "CLIENT CSETTACTICS {'AttackMode': 2, 'ChaseMode': 1"
    # Each key's effect is waited for in a log: no pause after it. The next
    # key waits until the client has the step's answer too (a few frames after
    # it went): the client stops a walk whose step is still unanswered.
    for step in 1 2 3 4 5; do
        xdotool key --window "$WINDOW" Down
        await_count "CLIENT CGOSOUTH" $step
        await_count "STEP SENT" $step
        await_ticks 1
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
    map="$XDG_DATA_HOME/nemra/worlds/local/Automap/$(printf '%03d%03d07.map' $(($1 / 256)) $(($2 / 256)))"
    colour=$(od -An -tu1 -j $((($1 % 256) * 256 + $2 % 256)) -N1 "$map" 2>/dev/null | tr -d ' ')
    echo "${colour:-0}"
}
# Checks after the end: the option and the walked ground were kept (and a
# field never seen is still unknown); the character left the game properly
# when the client was to log out.
check_kept() {
    kept_on_disk || fail "the option or the explored map was lost: $(ls -l "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/nemra/worlds/local/Automap" 2>&1)"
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
# about the options that could not be saved at the exit (an old client's,
# whose backup cannot be kept, so that no retry is asked for; the exit is
# done: code 0), and the crash box (code 1, as when the player answers it).
scenario_box_signal() {
    export NEMRA_TEST_DIALOGS=1
    mkdir -p "$WORK/data-$SCENARIO/nemra/Nemra.cfg.bak"
    printf 'Version = 900\r\nEngine = 0\r\n' >"$WORK/data-$SCENARIO/nemra/Nemra.cfg"
    start
    await_dialog "Keeping old options failed"
    keys Return
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    # On the title screen the client ends without a question.
    keys_to_go alt+F4
    end_box_by_signal "$CLIENT" Error HUP 0 save-failed
    # The box's text stays on the terminal.
    grep -q "^Error: Could not save file '.*/Nemra.cfg'! It holds the options of an older client" "$WORK/client.log" ||
        fail "the box's text was lost with the box"
    stop
    rm -r "$XDG_DATA_HOME/nemra/Nemra.cfg.bak" "$XDG_DATA_HOME/nemra/Nemra.cfg"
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
