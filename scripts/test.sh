#!/bin/sh
# Installs the packages, builds everything with the sanitizers, checks the
# layers' include lines and runs every test once; then runs the unit tests
# once more in the optimised build that players run, and checks the install
# and the package made from that build.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
sh scripts/system-versions.sh
sh scripts/check-includes.sh
# Two jobs more than cores, as ninja itself would run: a job that waits on
# the disk, a child process or a display leaves its core to the next, and
# on cores shared with other work more jobs get more of their time.
JOBS=$(( $(nproc) + 2 ))
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEMRA_BENCH=OFF -DNEMRA_LINKER=lld
cmake --build build-test -j "$JOBS"
# The leak checker's walk over dynamically loaded libraries' thread storage
# can crash at exit after Mesa's drivers were loaded; those blocks hold no
# pointers of ours, so it is not tracked. The libraries themselves stay loaded
# to the end in this build (platform/LeakCheck.h), so what they hold is told
# under their names and the suppressions can match them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan-suppressions.txt:print_suppressions=0"
# Every test has a limit of its own: a unit suite is ended and named after
# 280 s (an input sweep runs as shards, each a test), so that a hang shows
# within 5 minutes on 2 cores shared with other work (cmake/Nemra.cmake); the
# end-to-end scenarios and the script checks have theirs in tests/. 20
# minutes is the limit of a test that would come without one.
ctest --test-dir build-test --output-on-failure -j "$JOBS" --timeout 1200
# The unit tests again in the optimised build that players run (the run
# command's compiler, without the sanitizers and the test hooks): no test may
# pass only because the sanitizers are there (freed memory never reused at
# once, every step slower). The end-to-end scenarios and the script and tool
# checks need one build. The same build, laid out as Debian keeps games, makes
# the package.
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DNEMRA_BENCH=OFF -DNEMRA_TEST_HOOKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
cmake --build build-rel -j "$JOBS"
ctest --test-dir build-rel --output-on-failure -j "$JOBS" --timeout 1200 -LE '^(e2e|scripts|tools)$'
sh scripts/fuzz-smoke.sh build-test
# The install and the package, from the optimised build.
JOBS=$JOBS sh scripts/check-install.sh build-rel
