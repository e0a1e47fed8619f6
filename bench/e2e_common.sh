# Shared helpers of the benchmark scripts that drive the real client against
# the local test server on a virtual display. Sourced, not run:
#
#   . bench/e2e_common.sh; bench_setup path/to/nemra [small|full]
#
# The client must be a release build configured with -DNEMRA_LOGIN_PORT=7571,
# the port these scripts serve logins on (the tests use the built-in one).
# A script that sources this re-runs itself under xvfb-run first:
#   bench_on_display "$0" "$@"

BENCH_PORT=7571
BENCH_HERE=$(cd "$(dirname "$0")" && pwd)
BENCH_ROOT=$(cd "$BENCH_HERE/.." && pwd)
TESTSERVER="$BENCH_ROOT/tools/testserver/testserver.py"
CLIENT="" SERVER="" WINDOW=""
. "$BENCH_ROOT/tests/support/exits.sh"
. "$BENCH_ROOT/tests/e2e/drive.sh"

bench_on_display() {
    for tool in xvfb-run xdotool python3 awk; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/deps.sh installs it)"; exit 1; }
    done
    if [ -z "${BENCH_ON_DISPLAY:-}" ]; then
        BENCH_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$@"
    fi
}

fail() {
    echo "FAIL: $*"
    for log in "$WORK"/*.log; do [ -f "$log" ] && { echo "--- $log"; tail -20 "$log"; }; done
    exit 1
}

# Puts the program beside the chosen data set (it reads its data files from
# its own directory) in a temporary work folder.
bench_setup() {
    NEMRA=$(realpath "$1")
    DATA_SET=${2:-full}
    [ -x "$NEMRA" ] || { echo "no program at $1"; exit 1; }
    BUILD=$(cd "$(dirname "$NEMRA")/.." && pwd)
    case $DATA_SET in
        full) DATA="$BUILD/data/full" ;;
        small) DATA="$BUILD/data" ;;
        *) echo "unknown data set $DATA_SET (small or full)"; exit 1 ;;
    esac
    [ -f "$DATA/Nemra.dat" ] || { echo "no data in $DATA (build the nemra_data target)"; exit 1; }
    WORK=$(mktemp -d)
    trap 'stop; bench_keep_logs; rm -rf "$WORK"' EXIT INT TERM
    mkdir -p "$WORK/bin"
    cp "$NEMRA" "$WORK/bin/nemra"
    for file in Nemra.dat Nemra.spr Nemra.pic; do ln -s "$DATA/$file" "$WORK/bin/$file"; done
    NEMRA="$WORK/bin/nemra"
    RUN=0
}

# Starts the test server's small world on the benchmark port.
bench_start_server() {
    serve "$BENCH_PORT" "$WORK/bin"
}

# Fresh user data for each run, so no run inherits another's options.
bench_fresh_user() {
    RUN=$((RUN + 1))
    export HOME="$WORK/home$RUN" XDG_RUNTIME_DIR="$WORK/run$RUN" XDG_DATA_HOME="$WORK/data$RUN"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Waits for the client's window, sizes it to 1024x768 (no window manager runs
# on the virtual display) and gives it the focus.
bench_await_window() {
    await_window
    xdotool windowsize "$WINDOW" 1024 768 windowmove "$WINDOW" 0 0
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
    sleep 1
}

# Starts the client (its options follow) with fresh user data.
bench_start_client() {
    bench_fresh_user
    "$NEMRA" "$@" >"$WORK/client.log" 2>&1 &
    CLIENT=$!
    bench_await_window
}


# From the title screen to the character list as tester/secret: the title
# screen's "Enter Game" button is the first of its button box, 226 pixels
# above the bottom edge.
bench_to_character_list() {
    click 78 $((768 - 206))
    type_account
    keys Return
    await CHARACTER_LIST_SENT
    sleep 2
    keys Return
}

# The whole road into the game world.
bench_enter_game() {
    bench_to_character_list
    keys Return
    await GAME_RUNNING_CONFIRMED
    sleep 2
}

# The client's resident size in kB, the part of it not backed by files (its own
# and its libraries' allocations), and its processor time in clock ticks.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$CLIENT/status"; }
anon_kb() { awk '/^RssAnon:/ { print $2 }' "/proc/$CLIENT/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$CLIENT/stat"; }

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The logs go beside the screenshots, when they are kept.
bench_keep_logs() {
    [ -n "${BENCH_SHOTS:-}" ] || return 0
    mkdir -p "$BENCH_SHOTS"
    cp "$WORK"/*.log "$BENCH_SHOTS"/ 2>/dev/null || true
}

# A screenshot of the display into $BENCH_SHOTS, when it is set.
shot() {
    [ -n "${BENCH_SHOTS:-}" ] || return 0
    mkdir -p "$BENCH_SHOTS"
    import -window root "$BENCH_SHOTS/$1.png" 2>/dev/null || true
}
