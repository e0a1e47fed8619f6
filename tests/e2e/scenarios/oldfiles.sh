# shellcheck shell=sh
# The files of older clients: what could not be kept or moved is told in a box
# on the title screen, and nothing of them is lost.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# The explored map of a client from before there were worlds cannot move into
# the built-in world's folder (the move fails once): a box names it, and it
# stays where it was for the next start.
scenario_old_map_unmoved() {
    OLD="$WORK/data-$SCENARIO/nemra"
    mkdir -p "$OLD/Automap"
    printf 'explored' >"$OLD/Automap/12812707.map"
    export NEMRA_TEST_DIALOGS=1 CLIENT_ENV="NEMRA_TEST_FAULT=rename:1:EIO"
    start
    await_dialog Error
    shot_drawn old-map-unmoved
    grep -q "^nemra: Could not move '.*/nemra/Automap' to '.*/worlds/local/Automap': Input/output error! It is kept where it is and moved at the next start\.$" \
        "$WORK/client.log" || fail "no line saying the old explored map was not moved"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    [ "$(cat "$OLD/Automap/12812707.map")" = explored ] || fail "the old block file is gone"
    unset NEMRA_TEST_DIALOGS CLIENT_ENV
    finish
}

# The options of an old client cannot be kept in their backup (a folder
# stands at its name): a box says so, and Nemra.cfg is not saved over, also
# not at the exit.
scenario_old_options_unkept() {
    OLD="$WORK/data-$SCENARIO/nemra"
    mkdir -p "$OLD/Nemra.cfg.bak"
    printf 'Version = 900\r\nEngine = 0\r\n' >"$OLD/Nemra.cfg"
    export NEMRA_TEST_DIALOGS=1
    start
    await_dialog "Keeping old options failed"
    shot_drawn old-options-unkept
    keys Return
    wait_until "the box did not close" last_dialog_is none
    unset NEMRA_TEST_DIALOGS
    finish
    [ "$(cat "$OLD/Nemra.cfg")" = "$(printf 'Version = 900\r\nEngine = 0\r\n')" ] ||
        fail "the old client's options were saved over without their backup"
    grep -q "^nemra: Could not save file '.*/Nemra.cfg'! It holds the options of an older client" "$WORK/client.log" ||
        fail "the exit did not say why the options were not saved"
}
