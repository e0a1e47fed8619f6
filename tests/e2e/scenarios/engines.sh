# shellcheck shell=sh
# The game screen on each engine, and a hostile server.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# --- engines and a hostile server
# Waits until the screen stands still: two pictures of it in a row, 0.3 s
# apart by the clock (standing still takes time: that pause is the point),
# agree, and unlike the still screen named $2 if given. The last one is left
# in $WORK/$1.png.
settled() {
    import -window root "$WORK/$1.png" 2>/dev/null
    wait_until "the screen never stood still ($1)" screen_still "$@"
}
screen_still() {
    ended "$CLIENT" && fail "the client ended while waiting for a still screen ($1)"
    cp "$WORK/$1.png" "$WORK/last.png" && sleep 0.3 && import -window root "$WORK/$1.png" 2>/dev/null &&
        cmp -s "$WORK/$1.png" "$WORK/last.png" && ! { [ -n "${2:-}" ] && cmp -s "$WORK/$1.png" "$WORK/$2.png"; }
}

# Whether the map view of the client's window shows some light.
map_lit() {
    [ "$(import -window root -crop "409x299+$((X + 7))+$((Y + 5))" +repage png:- 2>/dev/null |
        convert - -format "%[fx:maxima > 0.2]" info: 2>/dev/null)" = 1 ]
}

# The game screen on each engine, chosen on the command line, in a world that
# stands still: the map views agree as the rendering tests' engines do (a few
# units per channel where light is filtered, stretched edges aside).
scenario_engines() {
    # This display draws OpenGL with Mesa, which engine 2 takes for hardware only when told.
    export NEMRA_TEST_DIALOGS=1 NEMRA_MESA_COUNTS_AS_HARDWARE=1
    for engine in 0 1 2; do
        # Each engine's client starts with user data of its own, as a first
        # start: the one before ended as a session does and saved that it
        # showed the message of the day.
        SCENARIO="engines-$engine"
        CLIENT_ARGS="engine $engine"
        start --still
        CLIENT_ARGS=""
        import -window root "$WORK/title.png"
        log_in
        # Each engine draws the advice box as well.
        close_advice_seen
        # No dialog is left over the game screen.
        wait_until "a dialog stayed open on the game screen" last_dialog_is none
        # A client slowed down by a busy machine may show a still screen
        # before it has drawn the world into it.
        wait_until "engine $engine left the map view dark" map_lit
        settled "engine-$engine" title
        shot "engine-$engine"
        # The map view of a window of the first start's size.
        convert "$WORK/engine-$engine.png" -crop "409x299+$((X + 7))+$((Y + 5))" +repage "$WORK/map-$engine.png"
        [ "$(convert "$WORK/map-$engine.png" -format "%[fx:maxima > 0.2]" info:)" = 1 ] ||
            fail "engine $engine left the map view dark"
        finish
    done
    SCENARIO=engines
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
    # A hostile message follows each world entry at once, before the player
    # could read the advice; after the last entry none comes and the advice
    # waits for the player.
    log_in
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
    close_advice
    keys Up
    await "CLIENT CGONORTH"
    grep -q "^FAIL" "$WORK/server.log" && fail "the server found faults"
    # The player closes the window (Alt+F4) and takes "Exit" in the warning.
    keys alt+F4
    take_exit exit-warning
    [ ! -e "$USER_DATA/worlds/local/Error.txt" ] || fail "the client wrote an error report"
    # The configuration reads as before: the same keys, each "Key = value" (lines end in CR LF).
    tr -d '\r' <"$USER_DATA/Nemra.cfg" | grep -v -E '^#|^[A-Za-z]+ = .+$|^$' && fail "the configuration holds lines it cannot read"
    keys_of() { grep -o -E '^[A-Za-z]+ =' "$1" | sort -u; }
    [ "$(keys_of "$WORK/before.cfg")" = "$(keys_of "$USER_DATA/Nemra.cfg")" ] ||
        fail "the configuration lost entries"
    # Every automap file holds its two layers of 256 x 256 fields and its marks.
    ls "$USER_DATA"/worlds/local/Automap/*.map >/dev/null 2>&1 || fail "no automap file was written"
    for map in "$USER_DATA"/worlds/local/Automap/*.map; do
        [ "$(wc -c <"$map")" -ge 131076 ] || fail "$map is cut short"
    done
    unset NEMRA_TEST_DIALOGS
    stop
}
