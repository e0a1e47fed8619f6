# A virtual display whose number the X server picks itself (-displayfd), so
# that test runs started together never take the same one. Sourced, not run:
# start_display WxHxDEPTH [Xvfb option...] sets NEW_DISPLAY (":N") and adds the server's
# process id to DISPLAYS, which the caller ends when it exits.
# The server keeps running when its last client goes (-noreset): one that
# resets refuses or drops whoever connects meanwhile, such as the client a
# test starts right after ending the one before, or while a poll of xdotool
# has just closed its connection.
# The clients of such a test run on that display, whatever video driver or
# Wayland display the session it was started from names (SDL_VIDEODRIVER=wayland
# in a desktop's profile would leave them without a window).
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
start_display() {
    numbered=$(mktemp)
    size=$1
    shift
    # Without auto-repeat (-r): a test's key whose release comes late on a
    # busy machine would otherwise type twice, and one left held by a window
    # that closed would repeat into the next.
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset -r "$@" 3>"$numbered" >"$numbered.log" 2>&1 &
    xvfb=$!
    DISPLAYS="${DISPLAYS:-} $xvfb"
    # The number comes once the server listens; a client is started only
    # once the display has answered one.
    deadline=$(($(date +%s) + 60))
    until grep -q "^[0-9][0-9]*$" "$numbered" 2>/dev/null &&
        xdpyinfo -display ":$(cat "$numbered")" >/dev/null 2>&1; do
        if [ "$(date +%s)" -ge $deadline ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "FAIL: no virtual display answered within 60 s (display \"$(cat "$numbered")\"): $(cat "$numbered.log")"
            rm -f "$numbered" "$numbered.log"
            exit 1
        fi
        sleep 0.05
    done
    NEW_DISPLAY=":$(cat "$numbered")"
    rm -f "$numbered" "$numbered.log"
}

# Ends the displays started here and waits until they are gone (10 s at
# most each). An ended server's id is free for any new process on the
# machine, such as another test's client: it is never killed a second time.
end_displays() {
    for pid in $DISPLAYS; do kill "$pid" 2>/dev/null || true; done
    for pid in $DISPLAYS; do
        read -r now _ </proc/uptime
        deadline=$((${now%.*} + 10))
        while kill -0 "$pid" 2>/dev/null && read -r now _ </proc/uptime && [ ${now%.*} -lt $deadline ]; do
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    DISPLAYS=""
}
