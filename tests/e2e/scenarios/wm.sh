# shellcheck shell=sh
# The window under a window manager.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# --- under a window manager
# The saved window placement: "x,y,width,height,flag".
placement() { tr -d '\r' <"$XDG_DATA_HOME/nemra/Nemra.cfg" | sed -n 's/^WindowedMode = (\(.*\))$/\1/p'; }
# The client window's size as the window manager has made it: "widthxheight".
window_size() { xwininfo -id "$WINDOW" | sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/\1/p' | paste -sd x; }
is_maximised() { xprop -id "$WINDOW" _NET_WM_STATE | grep -q MAXIMIZED_VERT; }
# The player closes the window with the frame's close button (not in the
# game: the client ends at once, saving its placement).
close_window() {
    wmctrl -i -c "$WINDOW"
    await_end "$CLIENT" "the client did not end on the close button"
    CLIENT=""
    [ $CODE -eq 0 ] || fail "the closed client ended with code $CODE"
}
# Starts the client again after that.
open_window() {
    "$NEMRA" >>"$WORK/client.log" 2>&1 &
    CLIENT=$!
    await_window
    # Keys reach the window once it has the focus.
    timeout 30 xdotool windowactivate --sync "$WINDOW" || fail "the client's window did not take the focus"
}
restart() { close_window && open_window; }

# Ten starts and exits keep the window's place and size, also with two
# full-screen round trips in one of them; a maximised window is saved with
# its last normal rectangle and goes back to it. The title screen needs no
# server: its own ctest entry runs it beside the others.
scenario_wm() {
    openbox >"$WORK/wm.log" 2>&1 &
    SERVER=$!
    wait_until "the window manager did not start" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    user_dirs
    open_window
    normal=$(window_size)
    close_window
    first=$(placement)
    case "$first" in *,no) ;; *) fail "no normal placement saved: $first" ;; esac
    # The full-screen key needs a full-screen mode among the options.
    printf 'FullscreenMode = (1024,768,32)\r\n' >>"$XDG_DATA_HOME/nemra/Nemra.cfg"
    open_window
    cycle=1
    while [ $cycle -lt 10 ]; do
        restart
        [ "$(placement)" = "$first" ] || fail "start $cycle changed the placement from $first to $(placement)"
        cycle=$((cycle + 1))
        [ $cycle -eq 5 ] || continue
        for trip in 1 2; do
            xdotool key ctrl+f
            wait_until "full screen $trip was not entered" eval '[ "$(window_size)" = 1024x768 ]'
            shot "fullscreen-$trip"
            xdotool key ctrl+f
            wait_until "full screen $trip was not left for $normal" eval '[ "$(window_size)" = "$normal" ]'
        done
    done
    wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
    wait_until "the window was not maximised" is_maximised
    restart
    [ "$(placement)" = "${first%,no},yes" ] || fail "the maximised exit saved $(placement), not $first maximised"
    wait_until "the window did not start maximised" is_maximised
    shot maximised
    wmctrl -i -r "$WINDOW" -b remove,maximized_vert,maximized_horz
    wait_until "the maximised window did not go back to $normal" eval '[ "$(window_size)" = "$normal" ]'
    shot normal
    close_window
    [ "$(placement)" = "$first" ] || fail "the restored window saved $(placement), not $first"
    stop
}
