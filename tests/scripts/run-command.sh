#!/bin/sh
# The run command (scripts/run.sh): its build holds the client, its data files
# and what the test server needs, and a second run while a server holds the
# login port stops at once with a plain reason, touching nothing.
# Usage: run-command.sh SOURCE_DIR
set -eu
SOURCE=$(realpath "$1")
WORK=$(mktemp -d)
HOLDER=""
trap '[ -z "$HOLDER" ] || kill "$HOLDER" 2>/dev/null || true; rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# --- what the run command's build makes: every command of its "all" target
(cd "$SOURCE" && cmake --preset run -B "$WORK/build" >"$WORK/configure.log" 2>&1) ||
    { cat "$WORK/configure.log"; fail "the run command's build does not configure"; }
ninja -C "$WORK/build" -t commands all >"$WORK/plan.log"
grep -q -- "-o client/nemra " "$WORK/plan.log" || fail "the run command does not build the client"
grep -q "makedata --small $WORK/build/client" "$WORK/plan.log" || fail "the client's data files are not written"
for unwanted in "bench" "makedata --full" "tests/" "fuzz/"; do
    if grep -q -- "$unwanted" "$WORK/plan.log"; then
        grep -o -- "[^ ]*$unwanted[^ ]*" "$WORK/plan.log" | head -3
        fail "the run command builds what a player never uses ($unwanted)"
    fi
done
rm -rf "$WORK/build"

# --- a second run while the login port is taken
# A copy of the run command in a tree whose build was configured for a port
# that a stand-in server holds; its package step would leave a mark.
TREE="$WORK/tree"
mkdir -p "$TREE/scripts" "$TREE/build"
cp "$SOURCE/scripts/run.sh" "$TREE/scripts/"
echo 'touch "$(dirname "$0")/../deps-ran"' >"$TREE/scripts/deps.sh"
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(120)
' >"$WORK/port" &
HOLDER=$!
tries=0
until [ -s "$WORK/port" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] && kill -0 "$HOLDER" 2>/dev/null || fail "the stand-in server did not start"
    sleep 0.1
done
PORT=$(cat "$WORK/port")
echo "NEMRA_LOGIN_PORT:STRING=$PORT" >"$TREE/build/CMakeCache.txt"
echo "a running server's log" >"$TREE/build/testserver.log"
before=$(ls -l --time-style=full-iso "$TREE/build")
code=0
sh "$TREE/scripts/run.sh" >"$WORK/second.log" 2>&1 || code=$?
cat "$WORK/second.log"
[ $code -ne 0 ] || fail "the second run did not stop"
grep -q "^Port $PORT is in use" "$WORK/second.log" || fail "the second run did not name the taken port"
[ ! -e "$TREE/deps-ran" ] || fail "the second run installed packages before it looked at the port"
[ "$(ls -l --time-style=full-iso "$TREE/build")" = "$before" ] || fail "the second run touched the build"
[ "$(cat "$TREE/build/testserver.log")" = "a running server's log" ] || fail "the running server's log was touched"
echo "PASS"
