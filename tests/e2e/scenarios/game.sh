# shellcheck shell=sh
# Chat, channels, walking and containers.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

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
    await_console "Sabrina's greeting did not reach Local Chat" "Local Chat" "Sabrina: Welcome, Tester!"
    shot greeting
    typed "#y hello"
    keys Return
    await "CLIENT CTALK {'Mode': 3, 'Text': 'hello'}"
    await_console "the yell did not reach Local Chat" "Local Chat" "Tester [8]: hello"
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
    drag 490 382 500 360 523 221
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
