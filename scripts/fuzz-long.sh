#!/usr/bin/env bash
# Long fuzzing: every target (or those named), one after another at the lowest priority, each for
# SECONDS, or with --runs N until N executions. Prints executions and crashes per target and keeps the
# table in $BUILD_DIR/fuzz/long-summary.txt. The machine is shared: one target at a time, niced.
# Without comparison tracing (three times the executions) unless FUZZ_TRACE_CMP=ON.
#   scripts/fuzz-long.sh SECONDS [TARGET...]
#   scripts/fuzz-long.sh --runs N [TARGET...]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ "${1:-}" = --runs ]; then
    export FUZZ_RUNS=${2:?--runs needs a count}
    seconds=0
    shift 2
else
    seconds=${1:?usage: fuzz-long.sh SECONDS|--runs N [TARGET...]}
    shift
fi
export FUZZ_TRACE_CMP=${FUZZ_TRACE_CMP:-OFF}
mkdir -p "$build/fuzz"
summary="$build/fuzz/long-summary.txt"
echo "fuzz run of $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git -C "$root" rev-parse --short HEAD)," \
    "comparison tracing $FUZZ_TRACE_CMP" >"$summary"
BUILD_DIR=$build nice -n 19 bash "$root/scripts/fuzz.sh" "$seconds" "$@" | tee -a "$summary"
status=${PIPESTATUS[0]}
echo "summary in $summary"
exit "$status"
