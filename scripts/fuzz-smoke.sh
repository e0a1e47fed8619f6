#!/bin/sh
# Runs every fuzz target briefly on a copy of its seed corpus. The seeds in
# fuzz/corpus are only read: new inputs and crash files go to a temporary
# folder, which is kept and named when a target fails. A target without seeds
# fails the run.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build-test}
for target in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target" | sed 's/^fuzz_//')
    corpus="$ROOT/fuzz/corpus/$name"
    if [ ! -d "$corpus" ] || [ -z "$(ls -A "$corpus")" ]; then
        echo "fuzz/corpus/$name holds no seeds for $name" >&2
        exit 1
    fi
    work=$(mktemp -d)
    mkdir "$work/corpus" "$work/artifacts"
    cp -r "$corpus"/. "$work/corpus"/
    echo "fuzzing $name"
    if ! "$target" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >/dev/null 2>"$work/log"; then
        cat "$work/log"
        echo "inputs of the failure kept in $work/artifacts" >&2
        exit 1
    fi
    rm -rf "$work"
done
