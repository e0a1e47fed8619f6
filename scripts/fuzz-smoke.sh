#!/bin/sh
# Runs every fuzz target briefly on its seed corpus.
set -eu
BUILD=${1:-build-test}
for target in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target" | sed 's/^fuzz_//')
    corpus="fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    echo "fuzzing $name"
    "$target" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 "$work" >/dev/null 2>"$work.log" || {
        cat "$work.log"; exit 1; }
    rm -rf "$work" "$work.log"
done
