#!/usr/bin/env bash
# Builds everything: the native core, patchkit, tests and benchmarks (build/native), then the
# Windows installer and Windows tests (build/win), whose pieces the native patchkit packs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/native" -j "$jobs"
cmake -S "$root" -B "$root/build/win" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DPATCHKIT_EXECUTABLE="$root/build/native/tools/patchkit/patchkit" \
    -DFAMILY_DIR="$root/build/native/family" >/dev/null
cmake --build "$root/build/win" -j "$jobs"
