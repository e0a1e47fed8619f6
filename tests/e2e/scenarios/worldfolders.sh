# A world's folder stays the world's across runs. Sourced by the runner.

KEYS_DIR=$HERE/../../tools/testserver

# patch_world MODULUS_FILE: the player's world file "patch", naming the
# scenario's server (its login port from its first line) and that key.
patch_world() {
    mkdir -p "$XDG_CONFIG_HOME/nemra/worlds"
    printf 'name = Patch\nlogin = 127.0.0.1:%s\nkey = %s\nweb = https://patch.example\n' \
        "$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")" "$(cat "$1")" \
        >"$XDG_CONFIG_HOME/nemra/worlds/patch.world"
}

# start_nemra ARGUMENTS...: the client with those arguments, its own login
# port being its world's, until its window is up at 550x450.
start_nemra() {
    : >"$WORK/client.log"
    env -u NEMRA_TEST_LOGIN_PORT "$NEMRA" "$@" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    xdotool windowsize --sync "$WINDOW" 550 450 2>/dev/null || xdotool windowsize "$WINDOW" 550 450
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    await_ticks 10
}

# The key the record of the folder FOLDER names.
recorded_key() { sed -n 's/^key = //p' "$FOLDER/World.cfg" 2>/dev/null; }

# A world is played with one key, then its servers change their key (the
# player's world file names the new one): the next start comes to the title
# screen, "Enter Game" asks once, Return plays the world in its folder, and
# once the login is accepted the folder's record names the new key; the
# explored map is still there. Looking at the world before wrote nothing.
scenario_world_rekeyed() {
    export NEMRA_TEST_DIALOGS=1
    user_dirs
    FOLDER=$XDG_DATA_HOME/nemra/worlds/patch
    serve 0 "$(dirname "$NEMRA")"
    patch_world "$KEYS_DIR/test_key_modulus.txt"
    start_nemra world patch
    wait_until "no title screen free of dialogs" last_dialog_is none
    [ ! -e "$FOLDER" ] && [ ! -e "$XDG_DATA_HOME/nemra/LastWorld.cfg" ] ||
        fail "the world was given its folder or remembered before it played: $(ls -laR "$XDG_DATA_HOME" 2>&1)"
    enter_world
    keys Up
    await "CLIENT CGONORTH"
    finish
    [ "$(recorded_key)" = "$(cat "$KEYS_DIR/test_key_modulus.txt")" ] && [ "$(stat -c %a "$FOLDER/World.cfg")" = 600 ] ||
        fail "the folder does not name its world, the player's only: $(ls -la "$FOLDER" 2>&1)"
    [ "$(cat "$XDG_DATA_HOME/nemra/LastWorld.cfg" 2>/dev/null)" = patch ] || fail "the world played was not remembered"
    ls "$FOLDER/Automap/"*.map >/dev/null 2>&1 || fail "no explored map was saved: $(ls -lR "$FOLDER" 2>&1)"
    (cd "$FOLDER/Automap" && md5sum ./*.map) >"$WORK/maps.sums"

    serve 0 "$(dirname "$NEMRA")" --key-file "$KEYS_DIR/second_test_key_private.txt"
    patch_world "$KEYS_DIR/second_test_key_modulus.txt"
    start_nemra
    wait_until "no title screen free of dialogs" last_dialog_is none
    ! grep -q "Error Code" "$WORK/client.log" || fail "the start was refused"
    enter_game
    await_dialog "Enter Game"
    shot_drawn question
    # Only the question: the record is rewritten once the login is accepted.
    [ "$(recorded_key)" = "$(cat "$KEYS_DIR/test_key_modulus.txt")" ] || fail "asking changed the record"
    type_account
    keys Return
    await_dialog "Select Character"
    [ "$(recorded_key)" = "$(cat "$KEYS_DIR/second_test_key_modulus.txt")" ] ||
        fail "the accepted login did not give the folder the new key: $(cat "$FOLDER/World.cfg")"
    (cd "$FOLDER/Automap" && md5sum -c --quiet "$WORK/maps.sums") || fail "the explored map was not kept"
    keys Return
    await GAME_RUNNING_CONFIRMED
    close_advice
    finish
    # Played on, the world's explored map grows in the same files.
    (cd "$FOLDER/Automap" && ls $(sed 's/^[0-9a-f]*  //' "$WORK/maps.sums") >/dev/null 2>&1) ||
        fail "the explored map is gone"
    [ ! -e "$FOLDER.kept" ] || fail "the folder was kept aside though the world played in it"
    unset NEMRA_TEST_DIALOGS
}

# A world whose folder cannot be used (a link to another place) never ends
# the start: the title screen's box names it with its folder, and "Enter Game"
# shows the whole refusal when it is chosen there. Nothing is written.
scenario_world_folder_refused() {
    export NEMRA_TEST_DIALOGS=1
    user_dirs
    FOLDER=$XDG_DATA_HOME/nemra/worlds/patch
    serve 0 "$(dirname "$NEMRA")"
    patch_world "$KEYS_DIR/test_key_modulus.txt"
    mkdir -p "$XDG_DATA_HOME/nemra/worlds" "$WORK/elsewhere"
    ln -s "$WORK/elsewhere" "$FOLDER"
    start_nemra world patch
    await_dialog "World Files"
    shot_drawn refused-at-start
    grep -q -F "nemra: The world \"Patch\": it cannot be played: '$FOLDER' is a link to another place, not a folder of its own; remove or rename that link; choose the world to play in \"Enter Game\"" \
        "$WORK/client.log" || fail "the box did not say which world cannot be played and why"
    keys Return
    wait_until "the box of the world files did not close" last_dialog_is none
    enter_game
    await_dialog "Enter Game"
    # No world is in play: the first key takes the built-in world, the second Patch.
    keys Down Down
    shot_drawn refused-in-dialog
    keys Escape
    finish
    [ -z "$(ls -A "$WORK/elsewhere")" ] || fail "the refused world wrote through the link"
    [ ! -e "$XDG_DATA_HOME/nemra/LastWorld.cfg" ] || fail "a world only looked at was remembered"
    unset NEMRA_TEST_DIALOGS
}

# A full disk at the first start (no folder can be made, nothing written):
# the client comes to the title screen, whose box says that the disk is full
# and what cannot be saved; it ends as at the end of a session.
scenario_first_start_disk_full() {
    export NEMRA_TEST_DIALOGS=1 CLIENT_ENV="NEMRA_TEST_FAULT=mkdir:1:ENOSPC:0,write:1:ENOSPC:0"
    start
    await_dialog Error
    shot_drawn disk-full
    grep -q -F "nemra: Could not make the folder '$XDG_DATA_HOME/nemra' for your options, explored maps and crash reports: the disk is full! Nothing is saved until there is room; the folder is made once there is." \
        "$WORK/client.log" || fail "the box did not say that the disk is full"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    unset NEMRA_TEST_DIALOGS CLIENT_ENV
    finish
    [ -z "$(ls -A "$XDG_DATA_HOME")" ] || fail "something was written: $(ls -lR "$XDG_DATA_HOME")"
}
