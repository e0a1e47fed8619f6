#!/bin/sh
# Installs the packages, builds everything with the sanitizers, checks the
# layers' include lines and runs every test once; beside that, runs the unit
# tests once more in the optimised build that players run, and checks the
# install and the package made from that build (scripts/test-optimised.sh).
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
sh scripts/system-versions.sh
sh scripts/check-includes.sh
# Two jobs more than cores, as ninja itself would run: a job that waits on
# the disk, a child process or a display leaves its core to the next, and
# on cores shared with other work more jobs get more of their time.
JOBS=$(( $(nproc) + 2 ))
export JOBS
# perl -e "$IN_GROUP" COMMAND... runs the command in a process group of its
# own (its id the command's), which the end of the test command ends whole.
# It stays in this session: the scheduler shares the machine between
# sessions, and a session of its own would take more than the command's
# share from the rest of the machine. (Perl is part of every Debian system,
# and leaves the signals' dispositions as they are.)
IN_GROUP='setpgrp(0, 0); exec { $ARGV[0] } @ARGV or die "$ARGV[0]: $!\n"'
# The optimised build and its checks run beside the sanitizer build and its
# tests, each with JOBS jobs: what one leaves of the processors (a link, a
# test that waits on a display or a server, the last long tests) the other
# takes. Each runs in a process group of its own, ended with the command;
# their output follows the sanitizer tests'. (The optimised part ends first;
# run at a lower priority to leave the sanitizer part more, it fell behind
# other work on the machine and ended last, three minutes later.)
OPTIMISED_LOG=$(mktemp)
FUZZ_LOG=$(mktemp)
FUZZ=""
perl -e "$IN_GROUP" sh scripts/test-optimised.sh >"$OPTIMISED_LOG" 2>&1 &
OPTIMISED=$!
trap 'for group in $OPTIMISED $FUZZ; do kill -TERM -"$group" 2>/dev/null || true; done
    rm -f "$OPTIMISED_LOG" "$FUZZ_LOG"' EXIT
trap 'exit 1' INT TERM HUP
# The sanitizer build's debug information is the line tables, which a
# sanitizer's report needs (the function, file and line of each frame): the
# full information, for a debugger, costs a fifth more compile time. A build
# of your own with -DCMAKE_CXX_FLAGS_DEBUG=-g gives a debugger the rest.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEMRA_BENCH=OFF -DNEMRA_LINKER=lld \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
cmake --build build-test -j "$JOBS"
# The leak checker's walk over dynamically loaded libraries' thread storage
# can crash at exit after Mesa's drivers were loaded; those blocks hold no
# pointers of ours, so it is not tracked. The libraries themselves stay loaded
# to the end in this build (platform/LeakCheck.h), so what they hold is told
# under their names and the suppressions can match them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
# Every test, a unit suite (an input sweep runs as shards, each a test), an
# end-to-end scenario or a script check, is ended and named after 280 s, so
# that a hang shows within 5 minutes on 2 cores shared with other work
# (cmake/Nemra.cmake); so is a test that would come without a limit.
# The fuzzing, bounded by the clock, runs beside them.
perl -e "$IN_GROUP" sh scripts/fuzz-smoke.sh build-test >"$FUZZ_LOG" 2>&1 &
FUZZ=$!
ctest --test-dir build-test --output-on-failure -j "$JOBS" --timeout 280
# What ran beside: its output, and the first failure ends the command.
finish() {
    echo "== $1"
    code=0
    wait "$2" || code=$?
    cat "$3"
    [ $code -eq 0 ] || { echo "FAIL: $1 (exit code $code)"; exit 1; }
}
finish "the fuzzing (scripts/fuzz-smoke.sh)" "$FUZZ" "$FUZZ_LOG"
finish "the optimised build, its unit tests and the install (scripts/test-optimised.sh)" "$OPTIMISED" "$OPTIMISED_LOG"
