#!/bin/sh
# A build without the sanitizers (as the benchmarks and the run command build)
# with this build's compilers: the data generator compiles, links and writes
# its files.
# Usage: PlainBuild.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -eu
SOURCE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
if ! cmake -S "$SOURCE" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=OFF \
    -DNEMRA_TESTS=OFF -DNEMRA_BENCH=OFF -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" >"$WORK/configure.log" 2>&1
then
    tail -30 "$WORK/configure.log"
    echo "FAIL: the build without sanitizers does not configure"
    exit 1
fi
if ! cmake --build "$WORK/build" --target makedata -j 2 >"$WORK/build.log" 2>&1; then
    grep -E "error|undefined" "$WORK/build.log" | head -20
    echo "FAIL: makedata does not build without sanitizers"
    exit 1
fi
"$WORK/build/tools/makedata/makedata" --small "$WORK/data"
[ -s "$WORK/data/Nemra.dat" ] || { echo "FAIL: makedata wrote no data files"; exit 1; }
echo "makedata builds and runs without sanitizers"
