#!/bin/sh
# Installs the client into a scratch prefix and checks it as a distribution
# would: the desktop entry and the AppStream metadata validate, the manual
# pages render without warnings, the installed client answers --version from
# another folder and opens its title screen on a virtual display with the
# install's data files (none beside the program), logs in with a world file
# at a test server on ports and with a key of its own, nemra-localworld
# plays the local world (and a second one joins it) and shows its failure in
# a box, and the Debian package builds, holds the expected files and its
# client, unpacked into a read-only tree, logs in with a world file as well.
#
#   check-install.sh [BUILD]
#
# BUILD is a build for players (no test hooks, no sanitizers); the default,
# build-pkg, is configured here by the preset "package".
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-pkg}
export LC_ALL=C
if [ "$BUILD" = build-pkg ]; then
    cmake --preset package >/dev/null
fi
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" >/dev/null
cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
VERSION=$(cached CMAKE_PROJECT_VERSION)
BINDIR=$(cached CMAKE_INSTALL_BINDIR)
DATADIR=$(cached NEMRA_INSTALL_DATADIR)
ICON_SIZES=$(cached NEMRA_ICON_SIZES | tr ';' ' ')

# The log of what a wait is for (wait_showing), shown when the wait fails: read
# then, not when the wait starts, when the program may not have made it yet.
WAIT_LOG=""
fail() {
    [ -z "$WAIT_LOG" ] || [ ! -f "$WAIT_LOG" ] || { echo "--- $WAIT_LOG" >&2; cat "$WAIT_LOG" >&2; }
    echo "FAIL: $*" >&2
    exit 1
}
# wait_showing LOG WHAT COMMAND...: wait_until, with LOG shown at its failure.
wait_showing() {
    WAIT_LOG=$1
    shift
    wait_until "$@"
    WAIT_LOG=""
}
SCRATCH=$(mktemp -d)
DISPLAYS=""
CLIENT=""
SERVER=""
LOCALWORLD=""
cleanup() {
    for pid in $CLIENT $SERVER $LOCALWORLD; do kill "$pid" 2>/dev/null || true; done
    for pid in $DISPLAYS; do kill "$pid" 2>/dev/null || true; done
    [ ! -d "$SCRATCH/unpacked" ] || chmod -R u+w "$SCRATCH/unpacked"
    rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# Whatever goes wrong, the scratch prefix stays small.
ulimit -f 1048576

PREFIX=$SCRATCH/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
APP=example.nemra.Nemra
EXPECTED="$BINDIR/nemra $BINDIR/nemra-localworld
$DATADIR/Nemra.dat $DATADIR/Nemra.spr $DATADIR/Nemra.pic
$DATADIR/testserver/testserver.py $DATADIR/testserver/test_key_private.txt
share/applications/$APP.desktop share/metainfo/$APP.metainfo.xml
share/man/man6/nemra.6.gz share/man/man6/nemra-localworld.6.gz
share/doc/nemra/copyright share/doc/nemra/changelog.Debian.gz share/doc/nemra/example.world"
[ -n "$ICON_SIZES" ] || fail "$BUILD/CMakeCache.txt names no icon sizes (NEMRA_ICON_SIZES)"
for size in $ICON_SIZES; do
    EXPECTED="$EXPECTED share/icons/hicolor/${size}x$size/apps/$APP.png"
done
for file in $EXPECTED; do
    [ -f "$PREFIX/$file" ] || fail "the install has no $file"
done
# Each icon is a whole RGBA PNG of its size: every chunk's checksum holds and
# the pixels inflate to exactly its rows.
for size in $ICON_SIZES; do
    python3 - "$PREFIX/share/icons/hicolor/${size}x$size/apps/$APP.png" "$size" <<'PY' ||
import struct, sys, zlib
data, size = open(sys.argv[1], "rb").read(), int(sys.argv[2])
assert data[:8] == b"\x89PNG\r\n\x1a\n"
at, chunks = 8, {}
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
    chunks[kind] = chunks.get(kind, b"") + body
    at += 12 + length
assert struct.unpack(">IIBB", chunks[b"IHDR"][:10]) == (size, size, 8, 6) and b"IEND" in chunks
assert len(zlib.decompress(chunks[b"IDAT"])) == size * (1 + 4 * size)
PY
        fail "the ${size}-pixel icon is no whole RGBA PNG of that size"
done
# The client parses what servers on the internet send: it is built as Debian
# hardens a network program. Position independent, relocations read-only and
# bound at start, the stack protector and the fortified string calls linked
# in, and the branch-protection markers in the code. Debian 12's C start
# files carry no CET note, so the linker leaves the program's marker out
# (hardening-check's "Control flow integrity" says no for /usr/bin/ls too);
# the endbr64 instructions show the code was built for it.
CLIENT_ELF="$PREFIX/$BINDIR/nemra"
readelf -h "$CLIENT_ELF" | grep -q "Type: *DYN" || fail "the installed client is not position independent"
readelf -d "$CLIENT_ELF" | grep -q "FLAGS_1.* PIE" || fail "the installed client is not marked as PIE"
readelf -d "$CLIENT_ELF" | grep -Eq "\((FLAGS|FLAGS_1)\).* (BIND_)?NOW" || fail "the installed client is not bound at start (-z now)"
readelf -lW "$CLIENT_ELF" | grep -q "GNU_RELRO" || fail "the installed client has no read-only relocations (-z relro)"
readelf --dyn-syms -W "$CLIENT_ELF" >"$SCRATCH/dynsyms.txt"
grep -q " __stack_chk_fail" "$SCRATCH/dynsyms.txt" || fail "the installed client has no stack protector"
grep -Eq " __[a-z_]+_chk(@|$)" "$SCRATCH/dynsyms.txt" || fail "the installed client calls no fortified functions"
objdump -d --no-show-raw-insn "$CLIENT_ELF" | grep -q -m1 endbr64 ||
    fail "the installed client was not built with branch protection (-fcf-protection)"
for file in "$PREFIX/$BINDIR/"Nemra.*; do
    [ ! -e "$file" ] || fail "a data file lies beside the installed program: $file"
done

desktop-file-validate "$PREFIX/share/applications/$APP.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --explain "$PREFIX/share/metainfo/$APP.metainfo.xml" >"$SCRATCH/appstream.txt" 2>&1 ||
    { cat "$SCRATCH/appstream.txt"; fail "the AppStream metadata does not validate"; }
for page in nemra nemra-localworld; do
    MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man6/$page.6.gz" >"$SCRATCH/$page.txt" 2>"$SCRATCH/$page.warnings" ||
        fail "the manual page $page(6) does not render"
    [ ! -s "$SCRATCH/$page.warnings" ] || { cat "$SCRATCH/$page.warnings"; fail "the manual page $page(6) renders with warnings"; }
done
grep -q "engine N" "$SCRATCH/nemra.txt" || fail "the manual page nemra(6) does not describe the option engine"

# The installed client, from a folder of its own with its own user data.
mkdir -p "$SCRATCH/elsewhere" "$SCRATCH/data"
cd "$SCRATCH/elsewhere"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$PREFIX/$BINDIR/nemra" --version)" = "Nemra $VERSION" ] ||
    fail "the installed client does not answer --version with Nemra $VERSION"
env -u DISPLAY -u WAYLAND_DISPLAY "$PREFIX/$BINDIR/nemra" --help | grep -q "^  path DIR" ||
    fail "the installed client's --help does not name the option path"
cd "$OLDPWD"

. tests/support/free-display.sh
start_display 800x600x24
# A second client of the player may run on this machine: gamemaster.
(cd "$SCRATCH/elsewhere" && exec env DISPLAY="$NEW_DISPLAY" XDG_DATA_HOME="$SCRATCH/data" \
    "$PREFIX/$BINDIR/nemra" gamemaster >"$SCRATCH/client.log" 2>&1) &
CLIENT=$!
# The main window comes only once the data files were read; a missing one
# ends in a box of its own.
deadline=$(($(date +%s) + 120))
until DISPLAY=$NEW_DISPLAY xdotool search --onlyvisible --pid "$CLIENT" --name "^Zorlan$" >/dev/null 2>&1; do
    if ! kill -0 "$CLIENT" 2>/dev/null || [ "$(date +%s)" -ge $deadline ]; then
        cat "$SCRATCH/client.log"
        fail "the installed client opened no title screen within 120 s"
    fi
    sleep 0.2
done
! grep -q "Cannot find\|Cannot open" "$SCRATCH/client.log" || { cat "$SCRATCH/client.log"; fail "the installed client misses a data file"; }
# The title screen as the player sees it, kept for a look.
sleep 1
DISPLAY=$NEW_DISPLAY import -window root "$BUILD/installed-title.png"
kill -TERM "$CLIENT"
# It saves and ends within seconds; one that hangs is ended after 120 s (an
# ended client counts once it only waits to be reaped).
deadline=$(($(date +%s) + 120))
until case "$(ps -o stat= -p "$CLIENT" 2>/dev/null)" in "" | Z*) true ;; *) false ;; esac; do
    if [ "$(date +%s)" -ge $deadline ]; then
        kill -KILL "$CLIENT" 2>/dev/null || true
        cat "$SCRATCH/client.log"
        fail "the installed client did not end within 120 s of SIGTERM"
    fi
    sleep 0.2
done
status=0
wait "$CLIENT" || status=$?
CLIENT=""
[ $status -eq 0 ] || { cat "$SCRATCH/client.log"; fail "the installed client ended with code $status"; }

# The world of a test server on free ports with the second test key: the
# client logs in there (the server decodes the login with that key only) and
# the character list comes.
WORK=$SCRATCH TESTSERVER=$PWD/tools/testserver/testserver.py
. tests/e2e/drive.sh
SECOND_KEY=$(cat tools/testserver/second_test_key_modulus.txt)
# log_in_with_world CLIENT DATA: logs the client in at a server that serves
# those data files.
log_in_with_world() {
    serve 0 "$2" --key-file tools/testserver/second_test_key_private.txt
    port=$(sed -n "s/^READY \([0-9]*\) .*/\1/p" "$SCRATCH/server.log")
    printf 'name = Elsewhere\nlogin = 127.0.0.1:%s\nkey = %s\nweb = https://www.nemra.example\n' "$port" "$SECOND_KEY" >"$SCRATCH/elsewhere.world"
    rm -rf "$SCRATCH/data"
    mkdir -p "$SCRATCH/data"
    (cd "$SCRATCH/elsewhere" && exec env DISPLAY="$NEW_DISPLAY" XDG_DATA_HOME="$SCRATCH/data" \
        XDG_CONFIG_HOME="$SCRATCH/config" "$1" gamemaster world "$SCRATCH/elsewhere.world" \
        >"$SCRATCH/client.log" 2>&1) &
    CLIENT=$!
    export DISPLAY="$NEW_DISPLAY"
    await_window
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    timeout 30 xdotool windowactivate --sync "$WINDOW" 2>/dev/null ||
        timeout 30 xdotool windowfocus --sync "$WINDOW" || fail "the client's window did not take the focus"
    sleep 2
    # "Enter Game", the first button of the title screen's box.
    click 78 $((HEIGHT - 206))
    sleep 2
    type_account
    keys Return
    wait_showing "$SCRATCH/client.log" "the client of $1 did not log in with the world file" \
        grep -q CHARACTER_LIST_SENT "$SCRATCH/server.log"
    ! grep -q "^FAIL" "$SCRATCH/server.log" || { cat "$SCRATCH/server.log"; fail "the login server found faults"; }
    kill -TERM "$CLIENT"
    await_end "$CLIENT" "the client did not end on SIGTERM"
    [ $CODE -eq 0 ] || { cat "$SCRATCH/client.log"; fail "the client $(how_ended $CODE) after SIGTERM"; }
    stop
    unset DISPLAY
}
log_in_with_world "$PREFIX/$BINDIR/nemra" "$PREFIX/$DATADIR"

# Which program the menu entry ends in, told by whose words the missing
# display is in: with a world of the player's it is the client, unless the
# player chose the local world last.
if grep -q "^BUILT_IN_IS_LOCAL=1$" "$PREFIX/$BINDIR/nemra-localworld"; then
    mkdir -p "$SCRATCH/menu/config/nemra/worlds" "$SCRATCH/menu/data/nemra"
    echo "name = Elsewhere" >"$SCRATCH/menu/config/nemra/worlds/elsewhere.world"
    menu_ends_in() {
        env -u DISPLAY -u WAYLAND_DISPLAY HOME="$SCRATCH/menu" XDG_CONFIG_HOME="$SCRATCH/menu/config" \
            XDG_DATA_HOME="$SCRATCH/menu/data" "$PREFIX/$BINDIR/nemra-localworld" --menu 2>&1 </dev/null |
            grep -q "^$1: no display"
    }
    menu_ends_in nemra || fail "the menu entry did not run the client for a player with a world file"
    echo local >"$SCRATCH/menu/data/nemra/LastWorld.cfg"
    menu_ends_in nemra-localworld || fail "the menu entry did not play the local world the player chose last"
    echo elsewhere >"$SCRATCH/menu/data/nemra/LastWorld.cfg"
    menu_ends_in nemra || fail "the menu entry played the local world when the player chose another"
fi

# nemra-localworld from the "menu" (no terminal): its client plays on a free
# port, a second start joins it as the second player with a folder of its
# own, and both end without leaving a folder or log behind. The player has a
# world file "localworld.world" of its own, and chose the built-in world last
# (so the menu entry plays the local world): the local world takes another id.
LW_ENV="DISPLAY=$NEW_DISPLAY HOME=$SCRATCH/home XDG_RUNTIME_DIR=$SCRATCH/run XDG_DATA_HOME=$SCRATCH/lwdata
XDG_CONFIG_HOME=$SCRATCH/lwconfig XDG_STATE_HOME=$SCRATCH/state TMPDIR=$SCRATCH/tmp"
mkdir -p "$SCRATCH/home" "$SCRATCH/run" "$SCRATCH/tmp" "$SCRATCH/lwconfig/nemra/worlds" "$SCRATCH/lwdata/nemra"
chmod 700 "$SCRATCH/run"
echo local >"$SCRATCH/lwdata/nemra/LastWorld.cfg"
printf 'name = Mine\nlogin = 127.0.0.1:1\nkey = %s\nweb = https://www.nemra.example\n' "$SECOND_KEY" \
    >"$SCRATCH/lwconfig/nemra/worlds/localworld.world"
# shellcheck disable=SC2086
env $LW_ENV "$PREFIX/$BINDIR/nemra-localworld" --menu >"$SCRATCH/localworld.log" 2>&1 </dev/null &
LOCALWORLD=$!
clients() { DISPLAY=$NEW_DISPLAY xdotool search --onlyvisible --name "^Zorlan$" 2>/dev/null | wc -l; }
has_clients() { [ "$(clients)" -ge "$1" ]; }
wait_showing "$SCRATCH/localworld.log" "nemra-localworld --menu opened no client" has_clients 1
WORLD_FILE=$SCRATCH/run/nemra-localworld/localworld-2.world
grep -q "^login = 127.0.0.1:[0-9]*$" "$WORLD_FILE" || fail "nemra-localworld wrote no world file of an id of its own"
grep -q "^note = Account tester, password secret" "$WORLD_FILE" || fail "the local world's file tells no account"
grep -q "^note = Second player: .*choose the character Tester Two$" "$SCRATCH/run/nemra-localworld/second/localworld-2.world" ||
    fail "the second player's world file does not name its character"
# Its world gets its folder only once it plays (below), and never the built-in
# world's or the player's world's.
for id in local localworld localworld-2; do
    [ ! -e "$SCRATCH/lwdata/nemra/worlds/$id" ] || fail "the local world of nemra-localworld took the folder $id before it played"
done
# The second player has four more worlds of its own besides "Mine" and the
# local one (the built-in world, on this machine's loopback, is left out):
# "Enter Game" lists all six, with the second player's note, and the login
# reaches the local world.
mkdir -p "$SCRATCH/lwconfig/nemra/worlds"
for n in 1 2 3 4; do
    printf 'name = Elsewhere %s\nlogin = 127.0.0.1:1\nkey = %s\nweb = https://www.nemra.example\n' "$n" "$SECOND_KEY" \
        >"$SCRATCH/lwconfig/nemra/worlds/elsewhere$n.world"
done
# shellcheck disable=SC2086
env $LW_ENV "$PREFIX/$BINDIR/nemra-localworld" >"$SCRATCH/localworld-two.log" 2>&1 </dev/null &
SECOND_LOCALWORLD=$!
LOCALWORLD="$LOCALWORLD $SECOND_LOCALWORLD"
wait_showing "$SCRATCH/localworld-two.log" "a second nemra-localworld did not join" has_clients 2
export DISPLAY="$NEW_DISPLAY"
# The second start ends in the client itself (exec).
CLIENT=$SECOND_LOCALWORLD
await_window
timeout 30 xdotool windowactivate --sync "$WINDOW" 2>/dev/null ||
    timeout 30 xdotool windowfocus --sync "$WINDOW" || fail "the second client's window did not take the focus"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
sleep 2
click 78 $((HEIGHT - 206))
sleep 2
import -window root "$BUILD/localworld-six-worlds.png"
type_account
keys Return
WORK=$SCRATCH/run/nemra-localworld
await "CHARACTER_LIST_SENT"
WORK=$SCRATCH
# Once its login is accepted the world has a folder of its own.
wait_until "the local world that played has no folder of its own" \
    test -f "$SCRATCH/lwdata/nemra-two/worlds/localworld-2/World.cfg"
[ ! -e "$SCRATCH/lwdata/nemra-two/worlds/local" ] || fail "the local world played in the built-in world's folder"
[ ! -e "$SCRATCH/lwdata/nemra-two/worlds/localworld-2/Error.txt" ] || fail "the client with six worlds wrote a crash report"
CLIENT=""
unset DISPLAY
[ -d "$SCRATCH/lwdata/nemra-two" ] || fail "the second player has no folder of its own"
grep -q "joining it as its second player" "$SCRATCH/localworld-two.log" || fail "the second start did not say it joins"
for window in $(DISPLAY=$NEW_DISPLAY xdotool search --onlyvisible --name "^Zorlan$"); do
    kill -TERM "$(DISPLAY=$NEW_DISPLAY xdotool getwindowpid "$window")"
done
for pid in $LOCALWORLD; do
    await_end "$pid" "nemra-localworld did not end with its client"
    [ $CODE -eq 0 ] || { cat "$SCRATCH"/localworld*.log; fail "nemra-localworld $(how_ended $CODE)"; }
done
LOCALWORLD=""
[ ! -e "$SCRATCH/run/nemra-localworld" ] || fail "nemra-localworld left its folder behind"
[ -z "$(ls -A "$SCRATCH/tmp")" ] || fail "nemra-localworld left files in TMPDIR: $(ls "$SCRATCH/tmp")"
[ ! -e "$SCRATCH/state/nemra/localworld-server.log" ] || fail "nemra-localworld kept a log of a run without faults"

# A server that cannot start: the player sees why in a box, which names the
# log kept in the state folder.
mkdir -p "$SCRATCH/broken"
printf '#!/bin/sh\necho "no server today" >&2\nexit 1\n' >"$SCRATCH/broken/python3"
chmod +x "$SCRATCH/broken/python3"
# shellcheck disable=SC2086
env $LW_ENV PATH="$SCRATCH/broken:$PATH" "$PREFIX/$BINDIR/nemra-localworld" >"$SCRATCH/localworld.log" 2>&1 </dev/null &
LOCALWORLD=$!
# The box's title is UTF-8 text, which this xdotool does not match by name.
box() {
    for window in $(DISPLAY=$NEW_DISPLAY xdotool search --onlyvisible --class "" 2>/dev/null); do
        DISPLAY=$NEW_DISPLAY xprop -id "$window" _NET_WM_NAME 2>/dev/null | grep -q '"Nemra: Local World"$' &&
            echo "$window" && return 0
    done
    return 0
}
has_box() { [ -n "$(box)" ]; }
wait_showing "$SCRATCH/localworld.log" "nemra-localworld showed no box for a server that did not start" has_box
sleep 1
DISPLAY=$NEW_DISPLAY import -window root "$BUILD/localworld-failure.png"
DISPLAY=$NEW_DISPLAY xdotool key --window "$(box)" Return
await_end "$LOCALWORLD" "nemra-localworld did not end after its box"
LOCALWORLD=""
[ $CODE -eq 1 ] || fail "nemra-localworld $(how_ended $CODE) after a server that did not start"
grep -q "no server today" "$SCRATCH/state/nemra/localworld-server.log" || fail "the server's log was not kept"
grep -q "Its log is $SCRATCH/state/nemra/localworld-server.log" "$SCRATCH/localworld.log" ||
    fail "nemra-localworld did not name the log: $(cat "$SCRATCH/localworld.log")"
[ ! -e "$SCRATCH/run/nemra-localworld" ] || fail "nemra-localworld left its folder behind after a failure"

cmake --build "$BUILD" --target package >/dev/null
DEB=$(ls "$BUILD"/nemra_"$VERSION"-*_*.deb)
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's,^\./usr/,,' >"$SCRATCH/package.txt"
for file in $EXPECTED; do
    grep -qx "$file" "$SCRATCH/package.txt" || fail "the package has no /usr/$file"
done
! grep -v '^\./$' "$SCRATCH/package.txt" | grep '^\./' || fail "the package puts files outside /usr"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for needed in libsdl2 libc6 python3; do
    echo "$DEPENDS" | grep -q "$needed" || fail "the package does not depend on $needed: $DEPENDS"
done
# Errors only: lintian's warnings do not fail the check.
lintian --fail-on error "$DEB" >"$SCRATCH/lintian.txt" 2>&1 ||
    { cat "$SCRATCH/lintian.txt"; fail "lintian reports errors on the package"; }
# The package's client, unpacked into a tree the player cannot write, logs
# in with a world file as well.
dpkg-deb -x "$DEB" "$SCRATCH/unpacked"
chmod -R a-w "$SCRATCH/unpacked"
log_in_with_world "$SCRATCH/unpacked/usr/$BINDIR/nemra" "$SCRATCH/unpacked/usr/$DATADIR"
chmod -R u+w "$SCRATCH/unpacked"
echo "install check: $(wc -l <"$SCRATCH/package.txt") entries in $(basename "$DEB"), depends on $DEPENDS"
