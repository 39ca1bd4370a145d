#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both trees, runs the native tests, then the
# Windows tests under Wine; after each, every GoogleTest binary once more in a shuffled order (the seed
# is printed). Set BUILD_DIR to use another build folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
status=0
echo "== format"
bash "$root/scripts/format-check.sh" || status=1
echo "== native tests"
ctest --test-dir "$build/native" --output-on-failure -j "$(nproc)" || status=1
bash "$root/scripts/shuffled-tests.sh" "$build/native" || status=1
echo "== Windows tests under Wine"
ctest --test-dir "$build/win" --output-on-failure -j "$(nproc)" || status=1
bash "$root/scripts/shuffled-tests.sh" "$build/win" || status=1
exit $status
