#!/usr/bin/env bash
# Runs every fuzz harness of build/fuzz for a bounded time, one after the other, each on a
# scratch copy of its seed corpus so the repository is never modified. Crash inputs land in
# build/fuzz/work/<harness>/artifacts/. Usage: run_fuzzers.sh SECONDS HARNESS...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=$1
shift
status=0
for harness in "$@"; do
    work=build/fuzz/work/$harness
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp fuzz/corpus/"$harness"/* "$work/corpus/"
    echo "== $harness: ${seconds} s"
    if ./build/fuzz/fuzz/korvane-fuzz-"$harness" -max_total_time="$seconds" -rss_limit_mb=512 \
        -timeout=20 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "$work/corpus" >"$work/log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
    else
        echo "!! $harness found a failure; last lines of $work/log:"
        tail -n 60 "$work/log"
        status=1
    fi
done
exit $status
