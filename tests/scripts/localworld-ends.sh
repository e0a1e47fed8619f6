#!/bin/sh
# How nemra-localworld ends with its client, started as from the desktop
# menu (no terminal): a client that ended with an error told it in a box of
# its own, so no second box comes unless there is more to see: the server's
# log is kept and named when the server found a fault, and a client ended by
# a signal, which could show no box, is told in one. A client that ends well
# leaves neither a box nor a log. The script runs as installed, with the test
# server and a stand-in client that ends as each case asks.
# Usage: localworld-ends.sh BUILD SOURCE
set -eu
BUILD=$1
SOURCE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ulimit -f 1048576
fail() {
    echo "FAIL: $*"
    exit 1
}

# The install: the script, the stand-in client beside it, the server and its
# key in the data folder the script looks in.
mkdir -p "$WORK/bin" "$WORK/share/nemra"
cp "$BUILD/packaging/nemra-localworld" "$WORK/bin/"
chmod +x "$WORK/bin/nemra-localworld"
DATA=$(cd "$WORK/bin" && sed -n 's/^DATA=\$HERE\///p' nemra-localworld)
mkdir -p "$WORK/bin/$DATA"
cp -r "$SOURCE/tools/testserver" "$WORK/bin/$DATA/testserver"
# The stand-in: "--show-error-box CAPTION TEXT" records the box; else it
# plays the world file it is given and ends as $END says.
cat >"$WORK/bin/nemra" <<'EOF'
#!/bin/sh
if [ "$1" = --show-error-box ]; then
    printf '%s|%s\n' "$2" "$3" >>"$BOXES"
    exit 0
fi
[ "$1" = world ] && [ -s "$2" ] || exit 99
port=$(sed -n 's/^login = 127.0.0.1:\([0-9]*\)$/\1/p' "$2")
case $END in
well) exit 0 ;;
crash) exit 1 ;;
signal) kill -KILL $$ ;;
fault)
    # Something the login server cannot read, as a broken client sends.
    python3 -c 'import socket, sys; s = socket.create_connection(("127.0.0.1", int(sys.argv[1]))); s.sendall(b"\x05\x00garbage"); s.recv(1)' "$port" || true
    exit 1
    ;;
esac
EOF
chmod +x "$WORK/bin/nemra"

# ends CASE: runs nemra-localworld with the client ending as CASE; sets CODE,
# BOX (the boxes shown) and TOLD (its standard error).
ends() {
    rm -rf "$WORK/run" "$WORK/state" "$WORK/boxes"
    mkdir -p "$WORK/run" "$WORK/home"
    chmod 700 "$WORK/run"
    CODE=0
    env END="$1" BOXES="$WORK/boxes" DISPLAY=:4711 HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" \
        XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/data" \
        timeout 120 "$WORK/bin/nemra-localworld" >"$WORK/told" 2>&1 </dev/null || CODE=$?
    BOX=$(cat "$WORK/boxes" 2>/dev/null || true)
    TOLD=$(cat "$WORK/told")
    [ ! -e "$WORK/run/nemra-localworld" ] || fail "$1: nemra-localworld left its folder behind"
}
LOG=$WORK/state/nemra/localworld-server.log

ends well
[ $CODE -eq 0 ] && [ -z "$BOX" ] && [ ! -e "$LOG" ] || fail "well: code $CODE, box '$BOX', told: $TOLD"

ends crash
[ $CODE -eq 1 ] || fail "crash: code $CODE: $TOLD"
[ -z "$BOX" ] || fail "crash: a second box after the client's own: $BOX"
[ ! -e "$LOG" ] || fail "crash: the log of a server without faults was kept: $(cat "$LOG")"
echo "$TOLD" | grep -qx "nemra-localworld: Nemra ended with an error (code 1)." || fail "crash: told: $TOLD"

ends fault
[ $CODE -eq 1 ] || fail "fault: code $CODE: $TOLD"
echo "$BOX" | grep -q "^Nemra: Local World|Nemra ended with an error (code 1). The local world's server kept its log in $LOG.$" ||
    fail "fault: the box does not name the log: '$BOX' ($TOLD)"
grep -q "^FAIL" "$LOG" || fail "fault: the kept log holds no fault: $(cat "$LOG" 2>&1)"

ends signal
[ $CODE -eq 1 ] || fail "signal: code $CODE: $TOLD"
[ "$BOX" = "Nemra: Local World|Nemra ended unexpectedly (signal KILL)." ] || fail "signal: box '$BOX' ($TOLD)"
[ ! -e "$LOG" ] || fail "signal: the log of a server without faults was kept"
echo "PASS"
