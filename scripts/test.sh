#!/bin/sh
# Installs the packages, builds everything with the sanitizers and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh
JOBS=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNEMRA_BENCH=OFF
cmake --build build-test -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test that fails is run once more: the leak check at exit can trip over
# the threads of the software OpenGL driver while they wind down.
ctest --test-dir build-test --output-on-failure -j "$JOBS" --timeout 600 --repeat until-pass:2
sh scripts/fuzz-smoke.sh build-test
