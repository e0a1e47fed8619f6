# shellcheck shell=sh
# Ends the client does not choose: a crash its catches never see, a window
# another program destroys, a display that stops answering.
# Sourced by ../run.sh, which defines the helpers these scenarios share.

# A fault in a function that no exception may leave (as the standard
# library's accessors are) still writes its report and shows the crash box.
scenario_crash_noexcept() {
    export NEMRA_TEST_DIALOGS=1 NEMRA_TEST_CRASH=noexcept
    start
    log_in
    end_box_by_signal "$CLIENT" "Nemra Error - Debug Assertion" TERM 1 crash-noexcept
    CLIENT=""
    grep -q "^box text: A detailed error report has been written to the error file which" "$WORK/client.log" ||
        fail "the crash box did not say that the report was written"
    grep -q "access violation" "$XDG_DATA_HOME/nemra/worlds/local/Error.txt" ||
        fail "the fault left no report: $(cat "$XDG_DATA_HOME/nemra/worlds/local/Error.txt" 2>&1)"
    grep -q "terminate called" "$WORK/client.log" && fail "the client ended past its report"
    unset NEMRA_TEST_DIALOGS NEMRA_TEST_CRASH
    stop
}

# Another program destroys the client's window, whichever engine draws
# into it: the client says so in one line and ends at once with code 1,
# keeping what the exit keeps. One scenario an engine, each a client's whole
# session, so that each stays within its time on a busy machine.
window_destroyed_on() {
    SCENARIO="window_destroyed-$1"
    CLIENT_ARGS="engine $1"
    play_a_while
    CLIENT_ARGS=""
    xdotool windowclose "$WINDOW"
    wait_up_to 30 "the client kept running without its window" ended "$CLIENT"
    await_end "$CLIENT" "the client did not end"
    [ $CODE -eq 1 ] || fail "the client without its window $(how_ended $CODE)"
    told=$(grep -c "^nemra: another program destroyed the client's window$" "$WORK/client.log" || true)
    [ "$told" -eq 1 ] || fail "the loss of the window was told $told times"
    refused=$(grep -c "the X server refused a request" "$WORK/client.log" || true)
    [ "$refused" -eq 0 ] || fail "the refused requests were told $refused times"
    check_kept logout
    finish
}
scenario_window_destroyed() { window_destroyed_on 0; }
scenario_window_destroyed_opengl() { window_destroyed_on 1; }
# This display draws OpenGL with Mesa, which engine 2 takes for hardware only when told.
scenario_window_destroyed_direct3d() {
    export NEMRA_MESA_COUNTS_AS_HARDWARE=1
    window_destroyed_on 2
    unset NEMRA_MESA_COUNTS_AS_HARDWARE
}

# The X server stops answering (here it is stopped) while the client plays:
# SIGTERM still ends the client within seconds, with what the exit keeps.
scenario_display_stopped() {
    play_a_while
    # shellcheck disable=SC2086
    kill -STOP $DISPLAYS
    kill -TERM "$CLIENT"
    read -r now _ </proc/uptime
    deadline=$((${now%.*} + 30))
    while ! ended "$CLIENT" && read -r now _ </proc/uptime && [ ${now%.*} -lt $deadline ]; do
        sleep 0.2
    done
    # shellcheck disable=SC2086
    kill -CONT $DISPLAYS
    ended "$CLIENT" || fail "the client waited for the stopped display past SIGTERM"
    await_end "$CLIENT" "the client did not end"
    [ $CODE -eq 1 ] || fail "the client with a stopped display $(how_ended $CODE) after SIGTERM"
    grep -q "^nemra: the display stopped answering; the client ends without it$" "$WORK/client.log" ||
        fail "the client did not say why it ended"
    check_kept logout
    finish
}
