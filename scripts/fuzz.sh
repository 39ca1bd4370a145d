#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang + libFuzzer + ASan/UBSan) in $BUILD_DIR/fuzz and runs each in
# turn, starting from its committed inputs (fuzz/corpus/<target>/, former crashes among them, so they
# are replayed first), for the given number of seconds (default 60) or, with FUZZ_RUNS=N, until N
# executions (FUZZ_TRACE_CMP=OFF builds them without comparison tracing, for speed). Prints one line
# per target: executions, time, crashes. A crash input is left in
# $BUILD_DIR/fuzz/crashes/<target>/: once mended, commit it to fuzz/corpus/<target>/ as a regression
# input. Exits non-zero when a target crashed.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}/fuzz
seconds=${1:-60}
shift || true
mkdir -p "$build"
# Several smoke tests may start at once (ctest -j): one builds, the others wait for it.
exec 9>"$build/.build-lock"
flock 9
CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFUZZ_TRACE_CMP="${FUZZ_TRACE_CMP:-ON}" >/dev/null || exit 1
cmake --build "$build" -j 2 >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
flock -u 9
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); else limit=(-max_total_time="$seconds"); fi
status=0
for t in "${targets[@]}"; do
    work="$build/run/$t" crashes="$build/crashes/$t"
    rm -rf "$work" "$crashes"; mkdir -p "$work" "$crashes"
    cp -r "$root/fuzz/corpus/$t/." "$work/" 2>/dev/null
    start=$(date +%s)
    "$build/fuzz_$t" "$work" "${limit[@]}" -artifact_prefix="$crashes/" -print_final_stats=1 \
        >"$build/$t.log" 2>&1
    rc=$?
    took=$(($(date +%s) - start))
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$')
    found=$(find "$crashes" -type f | wc -l)
    if [ $rc -eq 0 ] && [ "$found" -eq 0 ]; then
        echo "$t: ${runs:-?} executions in ${took}s, 0 crashes"
    else
        echo "$t: ${runs:-?} executions in ${took}s, CRASHED ($found inputs in $crashes; see $build/$t.log)"
        grep -m3 -e 'check failed' -e 'ERROR:' -e 'SUMMARY:' "$build/$t.log" | sed 's/^/    /'
        status=1
    fi
done
exit $status
