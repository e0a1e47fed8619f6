#!/bin/sh
# For developers, not a gate: which branches of the platform layer, the
# network layer and the file code of foundation/ the tests run, per folder and
# per file, as a map of the error paths that no test reaches yet.
#
#   sh scripts/coverage.sh [build folder] [ctest arguments...]
#
# Builds with clang's source-based coverage in a folder of its own (default
# build-coverage) and runs the tests there (by default all but the install and
# package checks; pass e.g. "-L e2e" or "-R platform" to run fewer; TARGETS
# names the programs to build when not all are needed, e.g.
# TARGETS="test_platform test_net test_foundation" ... -R "^(platform|net|foundation):"). Counters
# are kept in continuous mode (%c): a client that ends by _exit, a signal or a
# crash still counts. The summary goes to standard output and to
# <build>/coverage/summary.txt, the per-line report to <build>/coverage/html.
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-coverage}
[ $# -gt 0 ] && shift
JOBS=${JOBS:-$(nproc)}
FLAGS="-fprofile-instr-generate -fcoverage-mapping -mllvm -runtime-counter-relocation"
# Without the hardening of the player's builds: its position-independent
# code differs between the libraries and the programs that share one
# precompiled header, and its map of the source folder to "." would leave the
# report's paths without their folder.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEMRA_SANITIZE=OFF -DNEMRA_HARDENING=OFF -DNEMRA_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
if [ -n "${TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$BUILD" -j "$JOBS" --target $TARGETS
else
    cmake --build "$BUILD" -j "$JOBS"
fi
OUT="$(cd "$BUILD" && pwd)/coverage"
rm -rf "$OUT"
mkdir -p "$OUT/profiles"
# One file per process (%p), written as it runs (%c).
LLVM_PROFILE_FILE="$OUT/profiles/%p-%c.profraw"
export LLVM_PROFILE_FILE
if [ $# -eq 0 ]; then
    set -- -LE '^(scripts|tools)$'
fi
ctest --test-dir "$BUILD" -j "$JOBS" --timeout 1200 "$@" >"$OUT/ctest.log" 2>&1 ||
    echo "coverage: some tests failed (see $OUT/ctest.log); the map shows what ran" >&2
find "$OUT/profiles" -name '*.profraw' -size +0 >"$OUT/profiles.txt"
llvm-profdata merge -sparse -f "$OUT/profiles.txt" -o "$OUT/all.profdata"
# Every program of the build that holds the client's code.
OBJECTS=""
for Program in "$BUILD"/client/nemra "$BUILD"/tests/test_*; do
    # The first program is named alone, the others each after -object.
    [ -x "$Program" ] && OBJECTS="${OBJECTS:+$OBJECTS -object }$Program"
done
SOURCES="platform net foundation/SafeFile.cpp foundation/PlainFile.cpp foundation/BinaryFile.cpp
foundation/Script.cpp"
# shellcheck disable=SC2086
llvm-cov report $OBJECTS -instr-profile "$OUT/all.profdata" $SOURCES >"$OUT/files.txt"
# shellcheck disable=SC2086
llvm-cov show $OBJECTS -instr-profile "$OUT/all.profdata" -format=html -show-branches=count \
    -output-dir "$OUT/html" $SOURCES
# Branches per folder (foundation: its file code), from the per-file lines:
# Filename Regions Missed Cover Functions Missed Executed Lines Missed Cover Branches Missed Cover.
awk -v Root="$(pwd)/" '
    $1 ~ /\.(cpp|h)$/ {
        # A build folder inside the source tree names the sources "../net/X.cpp".
        File = $1; sub(Root, "", File); sub(/^(\.\.\/)+/, "", File)
        # The tests themselves and the copies of the headers under layers/ are no part of the map.
        if (File !~ /^(platform|net)\// && File !~ /^foundation\/(SafeFile|PlainFile|BinaryFile|Script)\.cpp$/) next
        Folder = File; sub(/\/.*/, "", Folder)
        if (Folder == "foundation") Folder = "foundation (files)"
        Branches[Folder] += $11; Missed[Folder] += $12
    }
    END {
        printf "%-20s %9s %9s %8s\n", "folder", "branches", "missed", "run"
        for (Folder in Branches)
            printf "%-20s %9d %9d %7.1f%%\n", Folder, Branches[Folder], Missed[Folder],
                Branches[Folder] ? 100 * (Branches[Folder] - Missed[Folder]) / Branches[Folder] : 100
    }' "$OUT/files.txt" | sort >"$OUT/summary.txt"
cat "$OUT/summary.txt"
echo "per file: $OUT/files.txt; per line: $OUT/html/index.html"
