#!/bin/sh
# Installs the client into a scratch prefix and checks it as a distribution
# would: the desktop entry and the AppStream metadata validate, the manual
# pages render without warnings, the installed client answers --version from
# another folder and opens its title screen on a virtual display with the
# install's data files (none beside the program), and the Debian package
# builds and holds the expected files.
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
ICON_SIZES=$(cached NEMRA_ICON_SIZES | tr ';' ' ')

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
SCRATCH=$(mktemp -d)
DISPLAYS=""
CLIENT=""
cleanup() {
    [ -z "$CLIENT" ] || kill "$CLIENT" 2>/dev/null || true
    for pid in $DISPLAYS; do kill "$pid" 2>/dev/null || true; done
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
share/nemra/Nemra.dat share/nemra/Nemra.spr share/nemra/Nemra.pic
share/nemra/testserver/testserver.py share/nemra/testserver/test_key_private.txt
share/applications/$APP.desktop share/metainfo/$APP.metainfo.xml
share/man/man6/nemra.6.gz share/man/man6/nemra-localworld.6.gz
share/doc/nemra/copyright share/doc/nemra/changelog.Debian.gz"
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
status=0
wait "$CLIENT" || status=$?
CLIENT=""
[ $status -eq 0 ] || { cat "$SCRATCH/client.log"; fail "the installed client ended with code $status"; }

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
# Errors only: the warnings left are told in the package's notes.
lintian --fail-on error "$DEB" >"$SCRATCH/lintian.txt" 2>&1 ||
    { cat "$SCRATCH/lintian.txt"; fail "lintian reports errors on the package"; }
echo "install check: $(wc -l <"$SCRATCH/package.txt") entries in $(basename "$DEB"), depends on $DEPENDS"
