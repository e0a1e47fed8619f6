#!/bin/sh
# How nemra-localworld ends with its client, started as from the desktop
# menu (no terminal): a client that ended with an error told it in a box of
# its own, so no second box comes unless there is more to see: the server's
# log is kept and named when the server found a fault, and a client ended by
# a signal, which could show no box, is told in one. A client that ends well
# leaves neither a box nor a log. The world file it gives the client has an id
# that no world of the player's takes, and a second start joins with a file
# of its own whose note names the second player's character. The script runs
# as installed, with the test server and a stand-in client that ends as each
# case asks.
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
# plays the world file it is given and ends as $END says. What it was given
# (its words, whether the built-in world is left out, the world file) goes
# to $SEEN, the second player's to $SEEN.two.
cat >"$WORK/bin/nemra" <<'EOF'
#!/bin/sh
if [ "$1" = --show-error-box ]; then
    printf '%s|%s\n' "$2" "$3" >>"$BOXES"
    exit 0
fi
seen=$SEEN
if [ "$1" = gamemaster ]; then
    seen=$SEEN.two
    shift
fi
[ "$1" = world ] && [ -s "$2" ] || exit 99
{ echo "$*"; echo "without the built-in world: ${NEMRA_WITHOUT_BUILT_IN_WORLD:-}"; cat "$2"; } >"$seen"
[ "$seen" = "$SEEN" ] || exit 0
port=$(sed -n 's/^login = 127.0.0.1:\([0-9]*\)$/\1/p' "$2")
case $END in
well) exit 0 ;;
hold)
    # Until the second player has joined.
    until [ -e "$SEEN.two" ]; do sleep 0.1; done
    exit 0
    ;;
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

# localworld CASE: runs nemra-localworld with the client ending as CASE.
localworld() {
    env END="$1" BOXES="$WORK/boxes" SEEN="$WORK/seen" DISPLAY=:4711 HOME="$WORK/home" \
        XDG_RUNTIME_DIR="$WORK/run" XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/home/.config" \
        XDG_DATA_HOME="$WORK/home/data" timeout 120 "$WORK/bin/nemra-localworld" </dev/null
}
# ends CASE: runs nemra-localworld with the client ending as CASE; sets CODE,
# BOX (the boxes shown), TOLD (its standard error) and SEEN (what the client
# was given).
ends() {
    rm -rf "$WORK/run" "$WORK/state" "$WORK/boxes" "$WORK/seen" "$WORK/seen.two"
    mkdir -p "$WORK/run" "$WORK/home"
    chmod 700 "$WORK/run"
    CODE=0
    localworld "$1" >"$WORK/told" 2>&1 || CODE=$?
    SEEN=$(cat "$WORK/seen" 2>/dev/null || true)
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

# The world file's id: localworld, unless a world file of the player's or the
# system's has it, or its folder holds another world (the record names
# another key); a folder of the local world's own keeps it.
RUN=$WORK/run/nemra-localworld
KEY=$(cat "$SOURCE/tools/testserver/test_key_modulus.txt")
OTHER_KEY=$(cat "$SOURCE/tools/testserver/second_test_key_modulus.txt")
PLAYER_WORLDS=$WORK/home/.config/nemra/worlds
SYSTEM_WORLDS=$WORK/bin/$(cd "$WORK/bin" && sed -n 's/^SYSTEM_WORLDS=\$HERE\///p' nemra-localworld)
FOLDERS=$WORK/home/data/nemra/worlds
record() { mkdir -p "$FOLDERS/$1" && printf '# a record\nkey = %s\n' "$2" >"$FOLDERS/$1/World.cfg"; }
for case in "none:localworld" "player:localworld-2" "system:localworld-2" "both and -2:localworld-3" \
    "other folder:localworld-2" "own folder:localworld" "other folders:localworld-4"; do
    rm -rf "$PLAYER_WORLDS" "$SYSTEM_WORLDS" "$FOLDERS"
    mkdir -p "$PLAYER_WORLDS" "$SYSTEM_WORLDS"
    case ${case%%:*} in
    player) echo "name = Mine" >"$PLAYER_WORLDS/localworld.world" ;;
    system) echo "name = Shared" >"$SYSTEM_WORLDS/localworld.world" ;;
    "both and -2")
        echo "name = Mine" >"$PLAYER_WORLDS/localworld.world"
        echo "name = Shared" >"$SYSTEM_WORLDS/localworld-2.world"
        ;;
    "other folder") record localworld "$OTHER_KEY" ;;
    "own folder") record localworld "$KEY" ;;
    "other folders") for id in localworld localworld-2 localworld-3; do record $id "$OTHER_KEY"; done ;;
    esac
    ends well
    expected=${case#*:}
    [ $CODE -eq 0 ] || fail "${case%%:*}: code $CODE: $TOLD"
    echo "$SEEN" | head -1 | grep -qx "world $RUN/$expected.world" ||
        fail "${case%%:*}: the client was not given $expected.world: $SEEN"
done
rm -rf "$PLAYER_WORLDS" "$SYSTEM_WORLDS" "$FOLDERS"
# The built-in world of a build for this machine's loopback has no server:
# the client is told to leave it out.
if grep -q "^BUILT_IN_IS_LOCAL=1$" "$WORK/bin/nemra-localworld"; then
    echo "$SEEN" | grep -qx "without the built-in world: 1" || fail "the built-in world is not left out: $SEEN"
fi

# A second start while one plays joins with the second player's file: the
# same world, whose note tells the character to choose.
rm -rf "$WORK/run" "$WORK/seen" "$WORK/seen.two"
mkdir -p "$WORK/run"
chmod 700 "$WORK/run"
localworld hold >"$WORK/told" 2>&1 &
FIRST=$!
tries=0
until [ -s "$WORK/seen" ]; do
    tries=$((tries + 1))
    [ $tries -le 600 ] && kill -0 $FIRST 2>/dev/null || fail "the first player's client never started: $(cat "$WORK/told")"
    sleep 0.1
done
CODE=0
localworld well >"$WORK/told.two" 2>&1 || CODE=$?
wait $FIRST || fail "the first nemra-localworld ended with an error: $(cat "$WORK/told")"
TWO=$(cat "$WORK/seen.two" 2>/dev/null || true)
[ $CODE -eq 0 ] || fail "the second start: code $CODE: $(cat "$WORK/told.two")"
echo "$TWO" | head -1 | grep -qx "world $RUN/second/localworld.world path $WORK/home/data/nemra-two" ||
    fail "the second player was not given its world file and folder: $TWO"
echo "$TWO" | grep -qx "note = Second player: account tester, password secret; choose the character Tester Two" ||
    fail "the second player's note does not name its character: $TWO"
[ "$(echo "$TWO" | tail -n +2 | grep -v "^note = ")" = "$(tail -n +2 "$WORK/seen" | grep -v "^note = ")" ] ||
    fail "the second player's world is not the first one's: $TWO"
grep -q "joining it as its second player" "$WORK/told.two" || fail "the second start did not say it joins"
[ ! -e "$RUN" ] || fail "nemra-localworld left its folder behind after the second player"
echo "PASS"
