#!/usr/bin/env bash
# The main job: builds everything, then identifies every release of the sample family's entry 35
# with the installer's own identification code.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
for f in "$build"/native/family/35/*/*; do
    printf '%-60s ' "${f#$build/}"
    "$build/native/tools/patchkit/patchkit" identify 35 "$f"
done
echo "installer: $build/win/app/update.exe"
