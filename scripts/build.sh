#!/usr/bin/env bash
# Builds everything: the native core, patchkit, tests and benchmarks ($BUILD_DIR/native, default
# build/native), then the Windows installer and Windows tests ($BUILD_DIR/win), whose pieces the native patchkit packs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
build=${BUILD_DIR:-$root/build}
# The two configurations are CMakePresets.json's "native" and "win"; -B and the -D of the native
# build's outputs follow BUILD_DIR.
cmake -S "$root" --preset native -B "$build/native" >/dev/null
cmake --build "$build/native" -j "$jobs"
cmake -S "$root" --preset win -B "$build/win" \
    -DPATCHKIT_EXECUTABLE="$build/native/tools/patchkit/patchkit" -DFAMILY_DIR="$build/native/family" >/dev/null
cmake --build "$build/win" -j "$jobs"
