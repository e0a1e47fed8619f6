#!/bin/sh
# Installs the packages, builds the client with its data files, starts the
# local test server on loopback in the background, runs the client against
# it and stops the server when the client ends.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    -DNEMRA_TESTS=OFF -DNEMRA_FUZZ=OFF
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the client needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    echo "It is built in build/client/nemra; start it from a desktop, or under xvfb-run." >&2
    exit 1
fi

python3 tools/testserver/testserver.py --serve-forever --data-dir build/client >build/testserver.log 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT INT TERM
# The server says READY once it listens.
tries=0
until grep -q READY build/testserver.log 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ] || ! kill -0 "$SERVER" 2>/dev/null; then
        echo "The test server did not start; see build/testserver.log" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
build/client/nemra "$@" || status=$?
exit $status
