#!/bin/sh
# The unit tests again in the optimised build that players run (the run
# command's compiler, without the sanitizers and the test hooks): no test may
# pass only because the sanitizers are there (freed memory never reused at
# once, every step slower). The end-to-end scenarios and the script and tool
# checks need one build. The same build, laid out as Debian keeps games, makes
# the package, and the install check follows. Last, the client is compiled
# once more from scratch in other folders, whose names must not change a byte
# of it (the package is the same bytes wherever it is built). The test command
# runs this beside its sanitizer build and tests; JOBS is the number of jobs
# of each.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(( $(nproc) + 2 ))}
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DNEMRA_BENCH=OFF -DNEMRA_TEST_HOOKS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
cmake --build build-rel -j "$JOBS"
ctest --test-dir build-rel --output-on-failure -j "$JOBS" --timeout 280 -LE '^(e2e|scripts|tools)$'
JOBS=$JOBS sh scripts/check-install.sh build-rel
JOBS=$JOBS sh scripts/check-reproducible.sh --client build-rel
