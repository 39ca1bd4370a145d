#!/usr/bin/env bash
# Runs every GoogleTest binary of a build tree once more with its tests in a shuffled order, so that a
# test which depends on another having run first shows. The seed is printed; GTEST_SEED=N repeats an
# order. Native binaries run natively (whole, once each); Windows ones as their CTest runs them (under
# Wine, with that test's environment and arguments). Exits 1 when a binary failed.
#   scripts/shuffled-tests.sh BUILD_TREE
set -u
tree=${1:?usage: scripts/shuffled-tests.sh BUILD_TREE}
seed=${GTEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
echo "== GoogleTest binaries of $tree, shuffled with seed $seed (repeat: GTEST_SEED=$seed)"
log=$(mktemp "${TMPDIR:-/tmp}/shuffled.XXXXXX")
trap 'rm -f "$log"' EXIT
# One line per run: working directory, environment and command, each a JSON array or string.
# Native tests are listed one per test case (--gtest_filter): run their binary once, whole. Tests that
# start a binary through a script of their own (which sets up a drive or a user) are left out: the
# script decides the arguments.
runs=$(ctest --test-dir "$tree" --show-only=json-v1 | jq -c '
    .tests[]
    | select((.command[0] | test("/test_[^/]*$"))
             or ((.command[0] | endswith("/wine-run.sh")) and (.command[1] | test("/wintest_[^/]*\\.exe$"))))
    | {wd: ([.properties[]? | select(.name == "WORKING_DIRECTORY") | .value] | first // "."),
       env: ([.properties[]? | select(.name == "ENVIRONMENT") | .value[]]),
       cmd: (if any(.command[]; startswith("--gtest_filter")) and (.command[0] | test("/test_[^/]*$"))
             then [.command[0]] else .command end)}' | sort -u)
status=0
while IFS= read -r run; do
    [ -n "$run" ] || continue
    wd=$(jq -r .wd <<<"$run")
    mapfile -t env < <(jq -r '.env[]' <<<"$run")
    mapfile -t cmd < <(jq -r '.cmd[]' <<<"$run")
    name=$(basename "$(printf '%s\n' "${cmd[@]}" | grep -E '/(test_[^/]*|wintest_[^/]*\.exe)$' | head -1)")
    args=$(printf '%s ' "${cmd[@]}" | grep -o -- '--gtest_filter=[^ ]*' || true)
    if (cd "$wd" && env "${env[@]}" timeout 1200 "${cmd[@]}" --gtest_shuffle --gtest_random_seed="$seed") \
        </dev/null >"$log" 2>&1; then
        echo "ok      $name $args($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$log" | head -1))"
    else
        echo "FAILED  $name $args(seed $seed):"
        grep -E '^\[  FAILED  \]|Failure|error' "$log" | head -20 | sed 's/^/    /'
        status=1
    fi
done <<<"$runs"
exit $status
