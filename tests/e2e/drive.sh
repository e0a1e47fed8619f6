# Driving the real client against the local test server on a virtual
# display: what the end-to-end runner and the benchmark scripts share.
# Sourced, not run, after tests/support/exits.sh (how_ended). The sourcing
# script defines fail MESSAGE and sets WORK (logs go there) and TESTSERVER
# (the server program), and CLIENT_LOG where its client logs its input; these
# set CLIENT and SERVER (process ids) and WINDOW (the client's).

# Ends the client and the server (and any other process ids in CLIENT and
# SERVER). The client holds its single-instance lock and the server its port
# until they are gone: the next start waits for that.
stop() {
    for pid in $CLIENT $SERVER; do kill -KILL "$pid" 2>/dev/null || true; done
    # A killed process is gone at once, unless the kernel holds it in a call
    # that cannot be interrupted: then it is left behind after 10 s.
    for pid in $CLIENT $SERVER; do
        clock
        deadline=$((NOW + 10))
        while ! ended "$pid" && clock && [ $NOW -lt $deadline ]; do sleep 0.1; done
        ended "$pid" && wait "$pid" 2>/dev/null || true
    done
    CLIENT="" SERVER=""
}

# Sets NOW to the seconds since the machine started, read by the shell
# itself: a process of its own for each look at the clock costs seconds on a
# busy machine.
clock() {
    read -r NOW _ </proc/uptime
    NOW=${NOW%.*}
}

# wait_up_to SECONDS WHAT COMMAND...: waits until the command succeeds,
# trying every 0.2 s (every STEP s with wait_every STEP ...), for that many
# seconds by the clock, however slow each try is under load; then fails with
# WHAT, which names what it waited for.
wait_every() {
    # Names of its own: a POSIX shell's variables are global, and a caller's
    # loop may count in "step".
    every_step=$1 every_limit=$2 every_what=$3
    shift 3
    clock
    every_deadline=$((NOW + every_limit))
    until "$@"; do
        clock
        [ $NOW -lt $every_deadline ] || fail "$every_what (waited $every_limit s)"
        sleep "$every_step"
    done
}
wait_up_to() { wait_every 0.2 "$@"; }
wait_until() { wait_up_to 60 "$@"; }

# Whether a process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits for a process that is to end by itself and sets CODE to its exit code.
# A client's end (its saves and the sanitizers' checks at exit) is the
# heaviest work of a scenario and takes longest on a busy machine.
await_end() {
    wait_up_to 120 "$2" ended "$1"
    reap "$1"
}
# Sets CODE to the exit code of a process that ended, and forgets its id: it
# is free now for any new process on the machine (another test's client),
# which stop would otherwise kill.
reap() {
    CODE=0
    wait "$1" || CODE=$?
    [ "$CLIENT" != "$1" ] || CLIENT=""
    kept=""
    for pid in $SERVER; do [ "$pid" = "$1" ] || kept="$kept $pid"; done
    SERVER=$kept
}
# Fails when the client has ended, saying how, after WHAT.
client_alive() {
    ended "$CLIENT" || return 0
    reap "$CLIENT"
    fail "$1: the client $(how_ended $CODE)"
}

# The interpreter behind python3, found once (the build names it in
# NEMRA_PYTHON): a version manager's wrapper around it takes many seconds to
# start on a busy machine, each time.
PYTHON=${NEMRA_PYTHON:-$(python3 -c "import sys; print(sys.executable)")}

# Starts the test server in the background on a login port, serving the data
# files of a directory (its further options follow), and waits until it is
# ready; its log is $WORK/server.log.
serve() {
    port=$1 data=$2
    shift 2
    # Emptied here: the background start opens the log only when it gets to
    # run, and until then an earlier server's READY line would pass for its.
    : >"$WORK/server.log"
    "$PYTHON" -u "$TESTSERVER" --serve-forever --login-port "$port" --game-port 0 --data-dir "$data" "$@" \
        >"$WORK/server.log" 2>&1 &
    SERVER=$!
    wait_until "the test server never logged READY" server_ready
}
server_ready() {
    ended "$SERVER" && { reap "$SERVER"; fail "the test server $(how_ended $CODE) at start"; }
    grep -q READY "$WORK/server.log" 2>/dev/null
}

# A client's window takes up to 120 s to open on a busy machine.
WINDOW_WAIT=120
# Waits for the client's window and sets WINDOW.
await_window() { wait_up_to $WINDOW_WAIT "the client opened no window" client_window; }
client_window() {
    client_alive "no window yet"
    WINDOW=$(xdotool search --onlyvisible --pid "$CLIENT" 2>/dev/null | head -1) && [ -n "$WINDOW" ]
}

# Input to the client's window: keys (each argument a key or a chord such as
# "ctrl+o"), typed text, a click at a point of it. Each returns once the
# client has taken what it sent: a client with the test hooks started with
# NEMRA_TEST_INPUT=1 logs each input it has handled in CLIENT_LOG ("input N:
# key down Return", see client/TestHooks.h), and the helper counts the lines
# of one kind there, before and after. xdotool sends a chord of n keys as n
# presses and n releases, and a text of n characters as n texts (the keys
# that type them, a Shift among them, vary with the layout and are not
# counted); a click is a button's press and release. Focus changes, which a
# window manager adds, are of a kind of their own. Without CLIENT_LOG (a
# client without the test hooks: the install check, the benchmarks) nothing
# tells that the input was taken, and a fixed pause stands in.
keys() {
    chord_keys "$@"
    send_input key $((2 * CHORD_KEYS)) "the keys $*" 0.5 xdotool key --window "$WINDOW" --delay 80 "$@"
}
# The text is not named in a failure: it may be a password. (Its length is
# counted in bytes by some shells: the texts typed are ASCII.)
typed() { send_input text ${#1} "a text of ${#1} characters" 0.3 xdotool type --window "$WINDOW" --delay 80 "$1"; }
click() { send_input button 2 "a click at $1,$2" 0.5 xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; }
# Sets CHORD_KEYS to the number of keys in the chords given.
chord_keys() {
    CHORD_KEYS=0
    for chord; do
        CHORD_KEYS=$((CHORD_KEYS + 1))
        while [ "${chord#*+}" != "$chord" ]; do
            chord=${chord#*+}
            CHORD_KEYS=$((CHORD_KEYS + 1))
        done
    done
}
# send_input KIND COUNT WHAT PAUSE COMMAND...: runs the command, which sends
# COUNT inputs of KIND (key, text, button) to the client, and waits until the
# client has taken them; without CLIENT_LOG it pauses PAUSE seconds instead.
send_input() {
    input_kind=$1 input_count=$2 input_what=$3 input_pause=$4
    shift 4
    if [ -z "${CLIENT_LOG:-}" ]; then
        "$@"
        sleep "$input_pause"
        return
    fi
    count_taken "$input_kind"
    input_target=$((TAKEN + input_count))
    "$@"
    wait_every 0.05 60 "the client did not take $input_what ($input_count $input_kind events)" \
        took_inputs "$input_kind" "$input_target"
}
# Sets TAKEN to how many inputs of a kind the client has taken, by its log
# (in the shell itself: a poll that forks less leaves the busy machine's
# processors to the client).
count_taken() {
    TAKEN=$(grep -c "^input [0-9]*: $1 " "$CLIENT_LOG" 2>/dev/null || true)
    TAKEN=${TAKEN:-0}
}
took_inputs() {
    client_alive "waiting for it to take input"
    count_taken "$1"
    [ "$TAKEN" -ge "$2" ]
}
# The test account's name and password into the open "Enter Game" dialog.
type_account() { typed tester; keys Tab; typed secret; }

# Waits up to 60 s until the server logged a line matching the pattern (N
# times); the client must stay alive meanwhile.
await_count() { wait_until "the server never logged \"$1\" $2 times" server_logged "$1" "$2"; }
server_logged() {
    client_alive "waiting for \"$1\""
    [ "$(grep -c -- "$1" "$WORK/server.log" 2>/dev/null)" -ge "$2" ]
}
await() { await_count "$1" 1; }
