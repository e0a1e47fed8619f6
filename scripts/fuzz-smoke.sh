#!/bin/sh
# Runs every fuzz target briefly on a copy of its seed corpus, as many at once
# as there are processors: each runs its seeds, then new inputs for
# FUZZ_SECONDS seconds (5 unless set; a longer hunt: FUZZ_SECONDS=600). The
# seeds in fuzz/corpus are only read: new inputs and crash files go to a
# temporary folder, which is kept and named when a target fails. A target
# without seeds fails the run.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build-test}
JOBS=$(nproc)
SECONDS_EACH=${FUZZ_SECONDS:-5}
case $SECONDS_EACH in
'' | *[!0-9]*) echo "FUZZ_SECONDS must be a whole number of seconds, not \"$SECONDS_EACH\"" >&2; exit 2 ;;
esac

# Fuzzes one target for SECONDS_EACH; prints its log and keeps its inputs on failure.
fuzz_one() {
    name=$1 target=$2 work=$3
    if ! "$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >/dev/null 2>"$work/log"; then
        cat "$work/log"
        echo "inputs of the failure of $name kept in $work/artifacts" >&2
        return 1
    fi
    rm -rf "$work"
}

pids="" running=0 failed=0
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
    fuzz_one "$name" "$target" "$work" &
    pids="$pids $!"
    running=$((running + 1))
    if [ $running -ge "$JOBS" ]; then
        for pid in $pids; do wait "$pid" || failed=1; done
        pids="" running=0
    fi
done
for pid in $pids; do wait "$pid" || failed=1; done
exit $failed
