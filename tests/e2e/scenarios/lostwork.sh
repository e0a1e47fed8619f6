# shellcheck shell=sh
# What the player was typing when the game's connection went.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# The line to the game server breaks while the player types in the console:
# the client says that the connection was lost, and back in the game the
# half-typed line is there to finish and send.
scenario_lostwork() {
    export NEMRA_TEST_DIALOGS=1
    start --still
    enter_world
    typed "half a line"
    from=$(($(wc -l <"$WORK/client.log") + 1))
    kill -HUP "$SERVER"
    await DROPPED
    wait_until "the client never said that the connection was lost" opened_since "$from" "Connection lost" 1
    shot connection-lost
    keys Return
    wait_until "the client did not return to the character list" opened_since "$from" "Select Character" 1
    keys Return
    await_count GAME_RUNNING_CONFIRMED 2
    wait_until "the server's advice did not open again" opened_since "$from" "For Your Information" 1
    keys Return
    wait_until "the advice box stayed open" last_dialog_is none
    shot line-kept
    typed " kept"
    keys Return
    await "CLIENT CTALK {'Mode': 1, 'Text': 'half a line kept'}"
    unset NEMRA_TEST_DIALOGS
    finish
}
