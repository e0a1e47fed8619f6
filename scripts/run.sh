#!/bin/sh
# Installs the packages, builds the client with its data files, starts the
# local test server on loopback in the background, runs the client against
# it and stops the server when the client ends.
set -eu
cd "$(dirname "$0")/.."

# The client logs in on the port its build was configured for. When that port
# is taken (most often by the test server of a run still playing), stop before
# the build replaces the running client's program and data files.
PORT=$(sed -n 's/^NEMRA_LOGIN_PORT:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null || true)
PORT=${PORT:-7171}
if command -v python3 >/dev/null && ! python3 - "$PORT" <<'EOF'
import socket, sys
port = int(sys.argv[1])
with socket.socket() as s:
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        sys.exit(1)
EOF
then
    echo "Port $PORT is in use: another run of Nemra's test server (or another program) listens on it." >&2
    echo "End that one first; nothing was built or started." >&2
    exit 1
fi

sh scripts/deps.sh
# The client, its data files and the test server's needs only: no tests,
# benchmarks or fuzz targets (CMakePresets.json).
cmake --preset run
# CMake empties its cache when the compiler's path has changed and configures
# with its defaults, the preset's values lost: such a build would make the
# tests, benchmarks and fuzz targets and put the test hooks into the player's
# client. It starts afresh instead.
if ! python3 - <<'EOF'
import json, os, sys
with open("CMakePresets.json") as f:
    presets = json.load(f)["configurePresets"]
wanted = next(p for p in presets if p["name"] == "run")["cacheVariables"]
cached = {}
with open("build/CMakeCache.txt", encoding="latin-1") as f:
    for line in f:
        name, sep, value = line.rstrip("\n").partition("=")
        if sep and not name.startswith(("#", "//")):
            cached[name.split(":")[0]] = value
def holds(name, value):
    found = cached.get(name)
    # The cache holds the compiler found on the path for the preset's name.
    if name.endswith("_COMPILER") and found is not None:
        return os.path.basename(found) == value
    return found == value
sys.exit(0 if all(holds(n, v) for n, v in wanted.items()) else 1)
EOF
then
    echo "The build's settings are not the run command's (CMake reset them); configuring it afresh." >&2
    cmake --preset run --fresh
fi
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the client needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    echo "It is built in build/client/nemra; start it from a desktop, or under xvfb-run." >&2
    exit 1
fi

# Each run's server writes its own log; it is kept when something went wrong.
LOG=build/testserver-$$.log
python3 tools/testserver/testserver.py --serve-forever --login-port "$PORT" --game-port 0 \
    --data-dir build/client >"$LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT INT TERM
# The server says READY once it listens.
tries=0
until grep -q READY "$LOG" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ] || ! kill -0 "$SERVER" 2>/dev/null; then
        echo "The test server did not start; see $LOG" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
build/client/nemra "$@" || status=$?
if [ $status -eq 0 ]; then
    rm -f "$LOG"
else
    echo "The client ended with code $status; the test server's log is $LOG" >&2
fi
exit $status
