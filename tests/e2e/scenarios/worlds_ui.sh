# Choosing a world in the "Enter Game" dialog. Sourced by the runner.

# Writes a world file of the player's: world_file ID NAME LOGIN.
world_file() {
    mkdir -p "$XDG_CONFIG_HOME/nemra/worlds"
    printf 'name = %s\nlogin = %s\nkey = %s\nweb = https://%s.example\n' "$2" "$3" \
        "$(cat "$HERE/../../tools/testserver/test_key_modulus.txt")" "$1" >"$XDG_CONFIG_HOME/nemra/worlds/$1.world"
}

# Writes a world file that cannot be used: bad_world_file ID, its key file
# missing in a folder with a long name.
bad_world_file() {
    printf 'name = %s\nlogin = 127.0.0.1\nkey-file = %s\n' "Broken $1" \
        "$WORK/a-folder-with-a-rather-long-name-for-the-key-files/of-the-world-$1/nosuch.key" \
        >"$XDG_CONFIG_HOME/nemra/worlds/$1.world"
}

# With six worlds of the player's besides the built-in one and none chosen
# yet, the player takes the second in the dialog with the arrow keys and logs
# in there: the first names a port where no server listens, so only the
# second world's login server can have answered. Twelve more world files
# cannot be used: the box on the title screen names each of them, and scrolls.
scenario_worlds_ui() {
    user_dirs
    export XDG_CONFIG_HOME="$WORK/config-$SCENARIO"
    serve "$PORT" "$(dirname "$NEMRA")"
    port=$PORT
    [ "$port" != 0 ] || port=$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")
    world_file alpha "Alpha" "127.0.0.1:1"
    world_file beta "Beta" "127.0.0.1:$port"
    for name in Delta Epsilon Gamma Zeta; do
        world_file "$(echo $name | tr '[:upper:]' '[:lower:]')" "$name" "127.0.0.1:1"
    done
    for n in 01 02 03 04 05 06 07 08 09 10 11 12; do
        bad_world_file "broken$n"
    done
    export NEMRA_TEST_DIALOGS=1
    : >"$WORK/client.log"
    # The world's own login port counts, not one the runner tells the client.
    env -u NEMRA_TEST_LOGIN_PORT ${CLIENT_ENV:-} "$NEMRA" ${CLIENT_ARGS:-} >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    await_dialog "World Files"
    shot_drawn world-files
    # Every problem is in the box, the last one too.
    [ "$(grep -c "^dialog text: .*nosuch.key" "$WORK/client.log")" -ge 12 ] ||
        fail "the box does not name every world file that cannot be used"
    keys End
    shot_drawn world-files-end
    keys Return
    wait_until "no title screen free of dialogs in the client's log (is it built with NEMRA_TEST_HOOKS?)" \
        last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    shot_drawn no-world
    # The list has the keys while no world is chosen: the first key takes the
    # first world, the second the next; Tab goes on to the account.
    keys Down Down
    shot_drawn beta
    keys Tab
    type_account
    keys Return
    await CHARACTER_LIST_SENT
    await_dialog "Message of the Day"
    keys Return
    await_dialog "Select Character"
    keys Return
    await GAME_RUNNING_CONFIRMED
    # The next start plays the world chosen here.
    [ "$(cat "$XDG_DATA_HOME/nemra/LastWorld.cfg" 2>/dev/null)" = beta ] || fail "the choice of Beta was not remembered"
    unset NEMRA_TEST_DIALOGS XDG_CONFIG_HOME
    finish
}

# The world chosen last whose file broke is never replaced by the only world
# left: the title screen says why, and "Enter Game" asks for the world.
scenario_world_gone() {
    user_dirs
    export XDG_CONFIG_HOME="$WORK/config-$SCENARIO"
    serve "$PORT" "$(dirname "$NEMRA")"
    world_file gone "Gone" "127.0.0.1:1"
    sed -i '/^key = /d' "$XDG_CONFIG_HOME/nemra/worlds/gone.world"
    mkdir -p "$XDG_DATA_HOME/nemra"
    echo gone >"$XDG_DATA_HOME/nemra/LastWorld.cfg"
    export NEMRA_TEST_DIALOGS=1
    : >"$WORK/client.log"
    env ${CLIENT_ENV:-} "$NEMRA" ${CLIENT_ARGS:-} >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    wait_until "the client did not say why the world played last is not chosen" \
        grep -q -F "The world played last, 'gone': it can no longer be played (no usable 'gone.world' in" \
        "$WORK/client.log"
    shot told
    await_dialog "World Files"
    keys Return
    wait_until "the box of the world files did not close" last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    shot asked
    [ ! -e "$XDG_DATA_HOME/nemra/worlds/local" ] || fail "the built-in world was put in play in the player's place"
    keys Escape
    unset NEMRA_TEST_DIALOGS XDG_CONFIG_HOME
    finish
}
