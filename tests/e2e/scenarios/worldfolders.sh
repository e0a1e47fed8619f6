# A world's folder stays the world's across runs. Sourced by the runner.

# play_world_file FILE: the client plays the world file FILE until its window
# is up, and ends as at the end of a session.
play_world_file() {
    : >"$WORK/client.log"
    "$NEMRA" world "$1" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    kill -TERM "$CLIENT"
    await_end "$CLIENT" "the client of $1 did not end on SIGTERM"
    [ "$CODE" = 0 ] || fail "the client of $1 $(how_ended "$CODE")"
    CLIENT=""
}

# A world file played once takes its folder; a later world file of the same
# id whose servers have another key is refused at the start with a box that
# names the folder and what to do, and the first world's folder stays as it
# was. The same world under another name and on another port plays there.
scenario_world_folder_taken() {
    user_dirs
    serve "$PORT" "$(dirname "$NEMRA")"
    LOGIN_PORT=$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$WORK/server.log")
    keys_dir=$HERE/../../tools/testserver
    mkdir -p "$WORK/first" "$WORK/second" "$WORK/renamed"
    printf 'name = Patch\nlogin = 127.0.0.1:%s\nkey = %s\nweb = https://patch.example\n' "$LOGIN_PORT" \
        "$(cat "$keys_dir/test_key_modulus.txt")" >"$WORK/first/patch.world"
    printf 'name = Patch Two\nlogin = 127.0.0.1:%s\nkey = %s\nweb = https://patch.example\n' "$LOGIN_PORT" \
        "$(cat "$keys_dir/second_test_key_modulus.txt")" >"$WORK/second/patch.world"
    printf 'name = Patch Renamed\nlogin = 127.0.0.1:1\nkey = %s\nweb = https://patch.example\n' \
        "$(cat "$keys_dir/test_key_modulus.txt")" >"$WORK/renamed/patch.world"
    FOLDER=$XDG_DATA_HOME/nemra/worlds/patch

    play_world_file "$WORK/first/patch.world"
    [ "$(stat -c %a "$FOLDER/World.cfg" 2>/dev/null)" = 600 ] ||
        fail "the folder does not name its world, the player's only: $(ls -la "$FOLDER" 2>&1)"
    (cd "$FOLDER" && find . -type f -exec md5sum {} + | sort) >"$WORK/folder.sums"

    "$NEMRA" world "$WORK/second/patch.world" >"$WORK/second.log" 2>&1 &
    SECOND=$!
    # stop ends it with the server, should it hang.
    SERVER="$SERVER $SECOND"
    answer_error_box "$SECOND" "$WORK/second.log" 37 refused
    grep -q -F "The world \"Patch Two\" cannot be played: its folder holds another world's explored map" \
        "$WORK/second.log" || fail "the box did not say that the folder is another world's"
    grep -q -F "give 'patch.world' another name to play it, or move the folder '$FOLDER' out of the way" \
        "$WORK/second.log" || fail "the box did not say what to do"
    (cd "$FOLDER" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$WORK/folder.sums" ||
        fail "the refused world changed the folder: $(ls -la "$FOLDER" 2>&1)"

    play_world_file "$WORK/renamed/patch.world"

    # The other world as a world of the player's, chosen in "Enter Game":
    # the dialog says why it cannot be played (as the screenshot shows; the
    # log has no notices), and the built-in world stays.
    mkdir -p "$XDG_CONFIG_HOME/nemra/worlds"
    cp "$WORK/second/patch.world" "$XDG_CONFIG_HOME/nemra/worlds/patch.world"
    export NEMRA_TEST_DIALOGS=1
    : >"$WORK/client.log"
    "$NEMRA" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    take_window
    enter_game
    await_dialog "Enter Game"
    # The first key takes the first world (the built-in one), the second Patch Two.
    keys Down Down
    await_ticks 10
    shot refused-in-dialog
    [ "$(cat "$XDG_DATA_HOME/nemra/LastWorld.cfg" 2>/dev/null)" = local ] ||
        fail "the world refused in the dialog was remembered as the choice"
    (cd "$FOLDER" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$WORK/folder.sums" ||
        fail "the world refused in the dialog changed the folder: $(ls -la "$FOLDER" 2>&1)"
    keys Escape
    unset NEMRA_TEST_DIALOGS
    finish
}
