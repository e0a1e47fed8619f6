# shellcheck shell=sh
# The watch on the game server, crash reports and the single instance.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

has_window() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1; }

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
    enter_world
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
    REPORT="$XDG_DATA_HOME/nemra/worlds/local/Error.txt"
    grep -q "^Debug Assertion 10.38 " "$REPORT" && grep -q "access violation (write attempt at 0*)" "$REPORT" &&
        grep -q "^Player Name: Tester (Zorlan)" "$REPORT" && ! grep -q "^Operating System: Unaquired" "$REPORT" ||
        fail "Error.txt holds no full report: $(cat "$REPORT")"
    stop
    unset NEMRA_TEST_CRASH
    start
    await_dialog "Error Report"
    report_comment
    typed "walking north"
    keys Return
    enter_world
    grep -q "^CLIENT CERRORFILEENTRY {'Title': 'Debug Assertion 10.38 .*'Comment': 'Comment: walking north'}" \
        "$WORK/server.log" || fail "the report was not sent"
    [ ! -e "$REPORT" ] || fail "Error.txt is still there after the report was sent"
    unset NEMRA_TEST_DIALOGS
    finish
}

# Every name and file in the player's data folder, with what each file holds.
data_folder_sums() { (cd "$XDG_DATA_HOME" && find . | sort && find . -type f -exec md5sum {} + | sort); }

# One player runs one client: a second one stops with error 29, asking for
# another world, which it neither chooses nor gives a folder, and leaves what
# an earlier client left in the data folder itself where it is; a game
# master's starts beside it.
scenario_instance() {
    start
    mkdir -p "$XDG_CONFIG_HOME/nemra/worlds"
    printf 'name = Beta\nlogin = 127.0.0.1:1\nkey = %s\nweb = https://beta.example\n' \
        "$(cat "$HERE/../../tools/testserver/test_key_modulus.txt")" >"$XDG_CONFIG_HOME/nemra/worlds/beta.world"
    OLD="$XDG_DATA_HOME/nemra"
    mkdir "$OLD/Automap"
    echo explored >"$OLD/Automap/12812707.map"
    echo "an earlier client's report" >"$OLD/Error.txt"
    data_folder_sums >"$WORK/data.sums"
    "$NEMRA" world beta >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends the extra clients with the server.
    SERVER="$SERVER $SECOND"
    answer_error_box "$SECOND" "$WORK/second.log" 29 second-client
    data_folder_sums | cmp -s - "$WORK/data.sums" ||
        fail "the refused start changed the player's data: $(data_folder_sums | diff "$WORK/data.sums" -)"
    rm -r "$XDG_CONFIG_HOME/nemra/worlds/beta.world" "$OLD/Automap" "$OLD/Error.txt"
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
inner_own_box() {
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
    end_client
}
