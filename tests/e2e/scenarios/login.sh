# shellcheck shell=sh
# Logging in: the first login's whole way into the world, and a refused password.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# The mean grey (0 to 255) of the map view: the client area left of the side
# panel and above the console.
map_grey() {
    import -window root -crop "$((WIDTH - 200))x$((HEIGHT - 190))+$((X + 10))+$((Y + 10))" "$WORK/map.png" \
        2>/dev/null && convert "$WORK/map.png" -colorspace Gray -format "%[fx:int(255*mean)]" info: 2>/dev/null ||
        echo 0
}

# Logs in as tester/secret, takes the first character and walks one step.
scenario_login() {
    # What interrupted saves of an earlier run left goes at start-up; other files stay.
    LEFT="$WORK/data-$SCENARIO/nemra"
    mkdir -p "$LEFT/worlds/local/Automap"
    : >"$LEFT/.Nemra.cfg.nemra-tmp-Ab12Cd"; : >"$LEFT/worlds/local/Automap/.12812707.map.nemra-tmp-xY9zQ1"
    : >"$LEFT/Nemra.cfg.backup"; : >"$LEFT/Nemra.exp.save01"
    export NEMRA_TEST_DIALOGS=1
    start --account tester --password secret --character Tester
    [ ! -e "$LEFT/.Nemra.cfg.nemra-tmp-Ab12Cd" ] && [ ! -e "$LEFT/worlds/local/Automap/.12812707.map.nemra-tmp-xY9zQ1" ] ||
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
    close_advice_seen
    # Daylight within a few seconds of entering: the server's first light
    # shows at once, not after a fade from darkness that takes minutes. The
    # clock is the point here: 20 looks 0.25 s apart.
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

# Sends the account from the title screen and waits for "Connection failed".
log_in_to_failure() {
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    type_account
    keys Return
    await_dialog "Connection failed"
}

# The player's first login while the local world's server is not running
# (it is built into the client, on this computer): the box says so and how
# to start it, not that the connection to the internet failed.
scenario_server_not_running() {
    export NEMRA_TEST_DIALOGS=1
    start
    kill -TERM "$SERVER"
    await_end "$SERVER" "the test server did not end"
    SERVER=""
    log_in_to_failure
    shot_drawn server-not-running
    keys Return
    unset NEMRA_TEST_DIALOGS
    end_client
}

# A world whose key its servers do not hold: the login server cannot read the
# login and ends the connection without an answer, which the client cannot
# tell from a network failure; the box names both causes.
scenario_wrong_key() {
    export NEMRA_TEST_DIALOGS=1
    start --key-file "$HERE/../../tools/testserver/second_test_key_private.txt"
    log_in_to_failure
    shot_drawn wrong-key
    grep -q "^FAIL" "$WORK/server.log" || fail "the server read a login sent with another key"
    grep -q CHARACTER_LIST_SENT "$WORK/server.log" && fail "the server sent the character list"
    keys Return
    unset NEMRA_TEST_DIALOGS
    end_client
}
