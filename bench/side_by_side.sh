#!/bin/sh
# Usage: sh bench/side_by_side.sh BASE OTHER [rounds] [core]
#
# What a build's flags cost (the hardening, say): the frame benchmarks and the
# packets' of two builds of one commit (RelWithDebInfo, -DNEMRA_BENCH=ON, the
# data files built: cmake --build BUILD --target nemra_data), run side by side
# on one pinned core (default 7), in alternating rounds (BASE first in odd
# rounds, OTHER first in even ones; 8 rounds by default), so that the load
# other work puts on the machine falls on both alike. Each round runs every
# benchmark 5 times and keeps the quickest. Prints per benchmark the median
# over the rounds of OTHER's time / BASE's, in processor time and in real
# time; above 1, OTHER is slower. E.g.
#   sh bench/side_by_side.sh build-unhardened build-hardened 8 3
set -eu
[ $# -ge 2 ] || { sed -n '2,12s/^# \{0,1\}//p' "$0"; exit 2; }
BASE=$1 OTHER=$2 ROUNDS=${3:-8} CORE=${4:-7}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# program:filter; each run's results are its JSON output.
RUNS="screen_game_view:^BM_GameViewFrame(AfterStep)?/0$
render_frame:^BM_ReferenceFrame$
net_packets:^BM_(SendMessage|ReceiveMessage|CopyMessage)$"

# bench BUILD SIDE ROUND PROGRAM FILTER
bench() {
    env -u DISPLAY taskset -c "$CORE" "$1/bench/bench_$4" --benchmark_filter="$5" --benchmark_repetitions=5 \
        --benchmark_min_time=0.1 --benchmark_format=json >"$WORK/$2.$3.$4.json" 2>/dev/null ||
        { echo "bench_$4 of $1 failed" >&2; exit 1; }
}
round=1
while [ $round -le "$ROUNDS" ]; do
    # Each program's two runs follow each other, so that both meet the
    # same load.
    echo "$RUNS" >"$WORK/runs"
    while IFS=: read -r program filter; do
        if [ $((round % 2)) -eq 1 ]; then
            bench "$BASE" base $round "$program" "$filter"
            bench "$OTHER" other $round "$program" "$filter"
        else
            bench "$OTHER" other $round "$program" "$filter"
            bench "$BASE" base $round "$program" "$filter"
        fi
    done <"$WORK/runs"
    round=$((round + 1))
done
echo "$(basename "$OTHER") / $(basename "$BASE"), medians of $ROUNDS rounds on core $CORE:"
python3 - "$WORK" <<'PY'
import glob, json, os, statistics, sys
times = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    side, round_ = os.path.basename(path).split(".")[:2]
    for b in json.load(open(path))["benchmarks"]:
        if "error_message" in b:
            sys.exit(f"{b['name']}: {b['error_message']}")
        if b.get("run_type") == "aggregate":
            continue
        # Of a round's repetitions the quickest: other work on the core only
        # ever adds time.
        name = b.get("run_name", b["name"])
        seen = times.setdefault(name, {}).setdefault(round_, {}).get(side, (float("inf"), float("inf")))
        times[name][round_][side] = (min(seen[0], b["cpu_time"]), min(seen[1], b["real_time"]))
print(f"{'benchmark':34} {'cpu':>7} {'real':>7}")
for name, rounds in times.items():
    pairs = [r for r in rounds.values() if len(r) == 2]
    cpu = statistics.median(r["other"][0] / r["base"][0] for r in pairs)
    real = statistics.median(r["other"][1] / r["base"][1] for r in pairs)
    print(f"{name:34} {cpu:7.3f} {real:7.3f}")
PY
