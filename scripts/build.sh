#!/usr/bin/env bash
# Builds everything: the native core, patchkit, tests and benchmarks ($BUILD_DIR/native, default
# build/native), then the Windows installer and Windows tests ($BUILD_DIR/win), whose pieces the native patchkit packs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DPATCHER_WERROR=ON >/dev/null
cmake --build "$build/native" -j "$jobs"
cmake -S "$root" -B "$build/win" -DCMAKE_BUILD_TYPE=Release -DPATCHER_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DPATCHKIT_EXECUTABLE="$build/native/tools/patchkit/patchkit" \
    -DFAMILY_DIR="$build/native/family" >/dev/null
cmake --build "$build/win" -j "$jobs"
