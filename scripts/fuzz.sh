#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang + libFuzzer + ASan/UBSan) in $BUILD_DIR/fuzz and runs each
# for the given number of seconds (default 60), starting from its committed inputs, and prints its
# executions and whether it crashed. A crash input is left in $BUILD_DIR/fuzz/crashes/<target>/:
# commit it to fuzz/corpus/<target>/ as a regression input once mended.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}/fuzz
seconds=${1:-60}
shift || true
CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j 2 >/dev/null || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
status=0
for t in "${targets[@]}"; do
    work="$build/run/$t" crashes="$build/crashes/$t"
    rm -rf "$work"; mkdir -p "$work" "$crashes"
    cp -r "$root/fuzz/corpus/$t/." "$work/" 2>/dev/null
    "$build/fuzz_$t" "$work" -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1 \
        >"$build/$t.log" 2>&1
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$')
    if [ $rc -eq 0 ]; then
        echo "$t: ${runs:-?} executions in ${seconds}s, no crash"
    else
        echo "$t: crashed after ${runs:-?} executions; see $build/$t.log and $crashes/"
        status=1
    fi
done
exit $status
