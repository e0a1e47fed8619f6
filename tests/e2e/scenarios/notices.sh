# shellcheck shell=sh
# Boxes that tell the player what could not be done: a web page not opened, options or an export not saved.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# A web button whose opener fails (it finds no browser, say) tells the player
# in a box; the opener's own complaints stay off the terminal.
scenario_web_page() {
    mkdir -p "$WORK/opener"
    printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' >"$WORK/opener/xdg-open"
    chmod +x "$WORK/opener/xdg-open"
    export NEMRA_TEST_DIALOGS=1 PATH="$WORK/opener:$PATH"
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    # "Access Account", the third button of the title screen's box.
    click 78 $((HEIGHT - 146))
    await_dialog "Web page not opened"
    shot_drawn web-page-not-opened
    grep -q "^nemra: the web page was not opened: xdg-open ended with code 3" "$WORK/client.log" ||
        fail "no line saying why the page was not opened"
    ! grep -q "no method available" "$WORK/client.log" || fail "the opener's output reached the terminal"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    unset NEMRA_TEST_DIALOGS
    finish
}

# Where no opener is installed, "Manual" and "FAQ" of the help menu (the
# button box's sixth button) each tell the player in one box with the page's
# address; the menu closes with the click and stays closed once the box is.
HELP_BUTTON="557 329"
scenario_help_no_opener() {
    # The client's PATH holds what the client itself may start (the
    # sanitizers' symbolizer), and no xdg-open.
    mkdir -p "$WORK/no-opener"
    for tool in llvm-symbolizer; do
        found=$(command -v "$tool") && ln -sf "$found" "$WORK/no-opener/$tool"
    done
    export NEMRA_TEST_DIALOGS=1 CLIENT_ENV="PATH=$WORK/no-opener"
    start
    enter_world
    for entry in "4 Manual subtopic=manual" "5 FAQ /faq"; do
        set -- $entry
        from=$(($(wc -l <"$WORK/client.log") + 1))
        # shellcheck disable=SC2086
        click $HELP_BUTTON
        wait_until "the help menu did not open" last_dialog_is Help
        # The row's button: the 226 x 185 menu sits centred in a frame 18
        # pixels in from the left and 32 from the top, its rows 33 apart.
        click $(((WIDTH - 262) / 2 + 58)) $(((HEIGHT - 277) / 2 + 42 + $1 * 33))
        wait_until "no box said that the $2 page was not opened" last_dialog_is "Web page not opened"
        tail -n "+$from" "$WORK/client.log" | grep "^dialog text: " | grep -q -- "$3" ||
            fail "the box does not name the $2 page"
        shot_drawn "$2-not-opened"
        keys Return
        wait_until "the box about the $2 page did not close" last_dialog_is none
        # A menu coming back shows in the log within a frame-timer tick.
        await_ticks 20
        last_dialog_is none || fail "\"$(grep "^dialog: " "$WORK/client.log" | tail -1)\" came back after the box"
        ! opened_since "$from" "Web page not opened" 2 || fail "more than one box for the $2 page"
        ! opened_since "$from" Help 2 || fail "the help menu opened again after $2"
    done
    [ "$(grep -c "^nemra: the web page was not opened: xdg-open could not be started" "$WORK/client.log")" -eq 2 ] ||
        fail "not one line for each page saying why it was not opened"
    unset NEMRA_TEST_DIALOGS CLIENT_ENV
    finish
}

# A save of the options that fails on the title screen (a file stands where
# the user folder was for the moment) is told in a box: the Server Log is not
# on screen there.
scenario_options_unsaved() {
    export NEMRA_TEST_DIALOGS=1
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    mv "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/away"
    : >"$XDG_DATA_HOME/nemra"
    # "Options", the fourth button of the title screen's box.
    click 78 $((HEIGHT - 116))
    await_dialog Options
    keys Return
    await_dialog Error
    shot_drawn options-not-saved
    grep -q "^nemra: Could not save file '.*/Nemra.cfg'! Cannot use its folder " "$WORK/client.log" ||
        fail "no line saying the options were not saved"
    keys Return
    wait_until "the box did not close" last_dialog_is none
    rm "$XDG_DATA_HOME/nemra"
    mv "$XDG_DATA_HOME/away" "$XDG_DATA_HOME/nemra"
    unset NEMRA_TEST_DIALOGS
    finish
}

# An exit the player chooses while the options cannot be saved (a file stands
# where the user folder was for the moment, as a full disk would refuse them)
# waits in a box that names the file, why and what is not saved yet, as the
# terminal does. "Retry" saves once the folder is back, says so on the
# terminal and ends the client; "Exit" ends it without them, told as lost on
# the terminal and not in a second box. A signal while the box waits ends the
# client as the system would, telling the loss on the terminal only.
scenario_exit_save_retry() {
    export NEMRA_TEST_DIALOGS=1
    for answer in Return Escape TERM; do
        start
        wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
        # The smallest window the client allows, and a larger one, for the screenshots.
        case $answer in
        Return) xdotool windowsize "$WINDOW" 550 450 ;;
        Escape) xdotool windowsize "$WINDOW" 800 600 ;;
        esac
        mv "$XDG_DATA_HOME/nemra" "$XDG_DATA_HOME/away"
        : >"$XDG_DATA_HOME/nemra"
        keys_to_go alt+F4
        await_dialog "Saving failed"
        shot_drawn "asked-$answer"
        client_alive "the client ended while its options were not saved"
        grep -q "^dialog text: Could not save file '.*/Nemra.cfg'! Cannot use its" "$WORK/client.log" ||
            fail "the box does not say which file was not saved and why"
        grep -q "^nemra: Could not save file '.*/Nemra.cfg'! Cannot use its folder .* The options changed since their last save are not saved yet\.$" \
            "$WORK/client.log" || fail "no line saying the options are not saved yet"
        ! grep -q "^nemra: .*lost" "$WORK/client.log" || fail "a loss told while the player may still retry"
        case $answer in
        Return)
            rm "$XDG_DATA_HOME/nemra"
            mv "$XDG_DATA_HOME/away" "$XDG_DATA_HOME/nemra"
            keys_to_go Return
            ;;
        Escape) keys_to_go Escape ;;
        TERM) kill -TERM "$CLIENT" ;;
        esac
        await_end "$CLIENT" "the client did not end on $answer"
        [ $CODE -eq 0 ] || fail "the client $(how_ended $CODE) on $answer"
        [ "$answer" = Return ] || { rm "$XDG_DATA_HOME/nemra" && mv "$XDG_DATA_HOME/away" "$XDG_DATA_HOME/nemra"; }
        [ "$answer" != Return ] || [ -f "$XDG_DATA_HOME/nemra/Nemra.cfg" ] || fail "\"Retry\" did not save the options"
        if [ "$answer" = Return ]; then
            grep -q "^nemra: \"Retry\" saved what was not saved yet: '.*/Nemra.cfg'\.$" "$WORK/client.log" ||
                fail "the terminal does not say that \"Retry\" saved the options"
            ! grep -q "^nemra: .*lost" "$WORK/client.log" || fail "a loss told although \"Retry\" saved"
        else
            grep -q "^nemra: Could not save file '.*/Nemra.cfg'! .* The options changed since their last save are lost\.$" \
                "$WORK/client.log" || fail "no line saying the options are lost on $answer"
        fi
        ! grep -q "^Error: " "$WORK/client.log" || fail "the exit told the loss in a second box"
        ! grep -q "later save" "$WORK/client.log" || fail "the exit promised a later save"
        stop
    done
    unset NEMRA_TEST_DIALOGS
}

# What an export on the title screen runs into comes in one box: here two
# block files of the explored map that cannot be read. They stay as they are.
scenario_export_damaged() {
    export NEMRA_TEST_DIALOGS=1
    maps="$WORK/data-$SCENARIO/nemra/worlds/local/Automap"
    mkdir -p "$maps"
    printf 'damaged' >"$maps/12812707.map"
    printf 'damaged' >"$maps/12812807.map"
    start
    wait_until "no title screen free of dialogs in the client's log" last_dialog_is none
    click 78 $((HEIGHT - 116))
    await_dialog Options
    # "Export", the sixth button of the menu, left of the middle.
    click $((WIDTH / 2 - 132)) $((HEIGHT / 2 + 59))
    await_dialog "Export Data"
    keys Return
    await_dialog "Export successful"
    keys Return
    await_dialog Error
    shot_drawn one-box
    [ "$(grep -c "^nemra: Map file '.*/Automap/12812[78]07\.map' was corrupted!$" "$WORK/client.log")" -eq 2 ] ||
        fail "the two damaged block files were not named"
    keys Return
    await_dialog Options 2
    [ "$(grep -c "^dialog: Error$" "$WORK/client.log")" -eq 1 ] || fail "more than one box for the export"
    [ "$(cat "$maps/12812707.map" "$maps/12812807.map")" = "damageddamaged" ] ||
        fail "a damaged block file was changed"
    unset NEMRA_TEST_DIALOGS
    finish
}
