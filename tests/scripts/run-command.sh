#!/bin/sh
# The run command (scripts/run.sh): its build holds the client, its data files
# and what the test server needs, also after CMake reset the build's cache, and
# a second run while a server holds the login port stops at once with a plain
# reason, touching nothing.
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
. "$SOURCE/tests/support/needs.sh"
# The run command's build is a GCC one.
need_tools gcc:gcc g++:g++ ninja:ninja-build python3:python3

# Every command of the "all" target of the build in $1 holds the client and its
# data files and nothing a player never uses.
check_plan() {
    ninja -C "$1" -t commands all >"$WORK/plan.log"
    grep -q -- "-o client/nemra " "$WORK/plan.log" || fail "the run command does not build the client"
    grep -q "makedata --small $1/client" "$WORK/plan.log" || fail "the client's data files are not written"
    for unwanted in "bench" "makedata --full" "tests/" "fuzz/" "TestHooks"; do
        if grep -q -- "$unwanted" "$WORK/plan.log"; then
            grep -o -- "[^ ]*$unwanted[^ ]*" "$WORK/plan.log" | head -3
            fail "the run command builds what a player never uses ($unwanted)"
        fi
    done
}

# --- what the run command's build makes
(cd "$SOURCE" && cmake --preset run -B "$WORK/build" >"$WORK/configure.log" 2>&1) ||
    { cat "$WORK/configure.log"; fail "the run command's build does not configure"; }
check_plan "$WORK/build"
rm -rf "$WORK/build"

# --- a build whose cache CMake reset: the compiler's path changed since it was
# configured. The run command runs in a tree of the sources without a display,
# so it stops after the build, whose step only writes down what it would build.
RESET="$WORK/reset"
mkdir -p "$RESET/scripts" "$WORK/compilers" "$WORK/bin"
for entry in "$SOURCE"/*; do
    case $(basename "$entry") in
    scripts | build*) ;;
    *) ln -s "$entry" "$RESET/" ;;
    esac
done
cp "$SOURCE/scripts/run.sh" "$RESET/scripts/"
echo ':' >"$RESET/scripts/deps.sh"
ln -s "$(command -v gcc)" "$WORK/compilers/gcc"
ln -s "$(command -v g++)" "$WORK/compilers/g++"
FREE=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$RESET" && PATH="$WORK/compilers:$PATH" cmake --preset run -DNEMRA_LOGIN_PORT="$FREE" \
    >"$WORK/configure.log" 2>&1) || { cat "$WORK/configure.log"; fail "the first build does not configure"; }
REAL_CMAKE=$(command -v cmake)
cat >"$WORK/bin/cmake" <<EOF
#!/bin/sh
[ "\$1" != "--build" ] || exit 0
exec "$REAL_CMAKE" "\$@"
EOF
chmod +x "$WORK/bin/cmake"
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$WORK/bin:$PATH" sh "$RESET/scripts/run.sh" >"$WORK/reset.log" 2>&1 || true
grep -q "^No display" "$WORK/reset.log" || { cat "$WORK/reset.log"; fail "the run after the reset did not build"; }
check_plan "$RESET/build"
rm -rf "$RESET/build"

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
