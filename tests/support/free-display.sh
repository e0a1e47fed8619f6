# A virtual display whose number the X server picks itself (-displayfd), so
# that test runs started together never take the same one. Sourced, not run:
# start_display WxHxDEPTH [Xvfb option...] sets NEW_DISPLAY (":N") and adds the server's
# process id to DISPLAYS, which the caller ends when it exits.
start_display() {
    numbered=$(mktemp)
    size=$1
    shift
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$numbered" >"$numbered.log" 2>&1 &
    xvfb=$!
    DISPLAYS="${DISPLAYS:-} $xvfb"
    tries=0
    until grep -q "^[0-9][0-9]*$" "$numbered" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "FAIL: no virtual display: $(cat "$numbered.log")"
            rm -f "$numbered" "$numbered.log"
            exit 1
        fi
        sleep 0.05
    done
    NEW_DISPLAY=":$(cat "$numbered")"
    rm -f "$numbered" "$numbered.log"
}
