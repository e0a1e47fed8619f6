# shellcheck shell=sh
# Crash reports of a world go only where the player chose to send them.
# Sourced by the runner.

# report_file FILE N...: an error file with a crash report numbered N each,
# as a crash writes them.
report_file() {
    file=$1
    shift
    mkdir -p "$(dirname "$file")"
    chmod 700 "$(dirname "$file")"
    : >"$file"
    for n; do
        printf '\n+%s\nDebug Assertion 10.38 Crash.cpp %s\nSat Mar 29 14:05:09 2014\nPlayer Action: walking\n%s' \
            "$(printf '%063d' 0 | tr 0 -)" "$n" "$(printf '%064d' 0 | tr 0 -)" >>"$file"
    done
    chmod 600 "$file"
}

# Reports wait in world Alpha's folder. The player starts in Beta, turns to
# Alpha in "Enter Game" with the keys (passing Gamma, whose folder cannot be
# used), types the account, Tab and the password by habit while the list has
# the keys, and logs in: Alpha's server gets no report, for none was offered.
# The next start in Alpha offers them in the "Error Report" box, where the
# player, by habit and at once, clicks where "Enter Game" stands and types
# the account, Tab, the password and Return: none of it goes into the box
# or sends the reports. Once the player clicked into the comment, "Send"
# sends them with it at the login, at 550x450.
scenario_report_of_another_world() {
    user_dirs
    export XDG_CONFIG_HOME="$WORK/config-$SCENARIO"
    serve "$PORT" "$(dirname "$NEMRA")"
    port=$PORT
    [ "$port" != 0 ] || port=$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")
    world_file alpha "Alpha" "127.0.0.1:$port"
    world_file beta "Beta" "127.0.0.1:$port"
    world_file gamma "Gamma" "127.0.0.1:$port"
    REPORTS=$XDG_DATA_HOME/nemra/worlds/alpha/Error.txt
    report_file "$REPORTS" 1 2 3
    cp "$REPORTS" "$WORK/reports.before"
    echo "not a folder" >"$XDG_DATA_HOME/nemra/worlds/gamma"
    export NEMRA_TEST_DIALOGS=1
    : >"$WORK/client.log"
    # The worlds' own login port counts, not one the runner tells the client.
    env -u NEMRA_TEST_LOGIN_PORT "$NEMRA" world beta >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    timeout 30 xdotool windowsize --sync "$WINDOW" 550 450 || fail "the window could not be made 550x450"
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    enter_game_at_550
    await_dialog "Enter Game"
    # From the account field to the list, past Gamma and back to Alpha.
    keys shift+Tab Down
    shot_drawn gamma-refused
    keys Up Up
    typed tester
    keys Tab
    typed secret
    shot_drawn alpha-typed
    keys Return
    await_dialog "Message of the Day"
    keys Return
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
    ! grep -q "^CLIENT CERRORFILEENTRY" "$WORK/server.log" || fail "reports never offered were sent"
    ! grep -q "^dialog: Error Report\$" "$WORK/client.log" || fail "the box of the reports came up in Enter Game"
    cmp -s "$REPORTS" "$WORK/reports.before" || fail "Alpha's reports did not wait for its next start"
    [ "$(cat "$XDG_DATA_HOME/nemra/LastWorld.cfg" 2>/dev/null)" = alpha ] || fail "the login was not in Alpha"
    kill -TERM "$CLIENT"
    await_end "$CLIENT" "the client did not end on SIGTERM"
    [ "$CODE" = 0 ] || fail "the client $(how_ended "$CODE") after SIGTERM"

    : >"$WORK/client.log"
    env -u NEMRA_TEST_LOGIN_PORT "$NEMRA" world alpha >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    timeout 30 xdotool windowsize --sync "$WINDOW" 550 450 || fail "the window could not be made 550x450"
    enter_game_at_550
    type_account
    keys Return
    await_dialog "Error Report"
    await_ticks 10
    last_dialog_is "Error Report" || fail "a login typed by habit closed the box of the reports"
    shot_drawn offered
    report_comment
    typed "walking north"
    keys Return
    wait_until "the box of the reports did not close" last_dialog_is none
    enter_game_at_550
    await_dialog "Enter Game"
    type_account
    keys Return
    # The message of the day was read at the first start.
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
    await_count "^CLIENT CERRORFILEENTRY {'Title': 'Debug Assertion 10.38 Crash.cpp [123]'" 3
    grep -q "^CLIENT CERRORFILEENTRY {'Title': 'Debug Assertion 10.38 Crash.cpp 3'.*'Comment': 'Comment: walking north'}" \
        "$WORK/server.log" || fail "the comment did not go with the last report"
    wait_until "Alpha's reports stayed in its error file after they were sent" not test -e "$REPORTS"
    ! grep -q "^CLIENT CERRORFILEENTRY.*secret" "$WORK/server.log" || fail "the password went with the reports"
    ! grep -rq secret "$XDG_DATA_HOME" || fail "the password was kept in a file: $(grep -rl secret "$XDG_DATA_HOME")"
    unset NEMRA_TEST_DIALOGS XDG_CONFIG_HOME
    finish
}

# The title screen's "Enter Game" button once the window is 550x450: the
# client has drawn the smaller screen first.
enter_game_at_550() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" = 550 ] && [ "$HEIGHT" = 450 ] || fail "the window is ${WIDTH}x$HEIGHT, not 550x450"
    await_ticks 10
    enter_game
}
