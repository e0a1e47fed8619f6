#!/bin/sh
# A build with the test hooks (this one) is never installed: cmake --install
# refuses before it copies anything and says how to configure a player's
# build.
# Usage: install-refused.sh BUILD
set -eu
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ulimit -f 1048576
if cmake --install "$1" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1; then
    echo "FAIL: the build with the test hooks was installed"
    exit 1
fi
grep -q "cmake --preset package" "$WORK/install.log" ||
    { cat "$WORK/install.log"; echo "FAIL: the refusal does not say how to configure a player's build"; exit 1; }
[ ! -e "$WORK/prefix" ] || { find "$WORK/prefix"; echo "FAIL: the refused install copied files"; exit 1; }
echo "PASS"
