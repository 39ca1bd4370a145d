#!/usr/bin/env bash
# Builds the installer of one recipe against a release archive, in one command:
#   scripts/build-installer.sh --recipe NAME --archive DIR [--out DIR]
# The archive holds every release of every file of the family as DIR/<entry>/<release>/<file name>
# (two digits each; `patchkit family data/family.txt -o DIR` makes the sample one, and the native
# build keeps it in build/native/family). The native tree ($BUILD_DIR/native) gives patchkit, which
# packs the pieces; the Windows tree ($BUILD_DIR/win) is pointed at the archive and builds the
# installer, and beside it the sample setup and the driver that scripts/verify-installer.sh uses.
# Everything the build would stumble on later is checked first: the recipe, the cross-compiler, the
# archive and, in it, the current release of every file of the recipe's set.
# Ends with the installer's path and size (copied into --out DIR when given).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
usage="usage: scripts/build-installer.sh --recipe NAME --archive DIR [--out DIR]"
recipe= archive= out=
while [ $# -gt 0 ]; do
    case "$1" in
        --recipe) recipe=${2:?$usage}; shift 2 ;;
        --archive) archive=${2:?$usage}; shift 2 ;;
        --out) out=${2:?$usage}; shift 2 ;;
        -h|--help) echo "$usage"; exit 0 ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
[ -n "$recipe" ] && [ -n "$archive" ] || { echo "$usage" >&2; exit 2; }
fail() { echo "build-installer: $*" >&2; exit 1; }

recipe_file=$root/recipes/$recipe.cmake
if [ ! -f "$recipe_file" ]; then
    fail "there is no recipe '$recipe' (recipes/$recipe.cmake). Recipes: $(cd "$root/recipes" && ls ./*.cmake | sed 's|^\./||; s|\.cmake$||' | tr '\n' ' ')"
fi
cmake -DRECIPE_FILE="$recipe_file" -P "$root/cmake/Recipe.cmake" >/dev/null || exit 1

if ! command -v i686-w64-mingw32-g++-posix >/dev/null; then
    fail "the cross-compiler i686-w64-mingw32-g++-posix is missing: install it with 'bash scripts/deps.sh' (Debian package g++-mingw-w64-i686)"
fi
if [ ! -d "$archive" ]; then
    fail "the release archive '$archive' is not a folder. Give the folder that holds <entry>/<release>/<file> with --archive DIR; the sample archive is build/native/family (made by scripts/build.sh)"
fi
archive=$(cd "$archive" && pwd)

echo "== patchkit (native tree $build/native)"
if [ ! -f "$build/native/CMakeCache.txt" ]; then
    cmake -S "$root" --preset native -B "$build/native" >/dev/null
fi
cmake --build "$build/native" -j "$(nproc)" --target patchkit >"$build/build-installer.log" 2>&1 ||
    { tail -n 40 "$build/build-installer.log" >&2; fail "patchkit did not build (above)"; }
patchkit=$build/native/tools/patchkit/patchkit

file_set=$(cmake -DRECIPE_FILE="$recipe_file" -DRECIPE_PRINT=FILE_SET -P "$root/cmake/Recipe.cmake")
echo "== the archive holds the release each file of the set is brought to ($archive)"
for entry in $file_set; do
    listing=$("$patchkit" entry-pieces --data "$root/data" "$entry")
    release_file=$(sed -n 's/^release //p' <<<"$listing")
    release=$(cut -d/ -f2 <<<"$release_file")
    release=$((10#$release))
    path=$archive/$release_file
    if [ ! -f "$path" ]; then
        fail "recipe '$recipe' brings entry $entry to release $release, but the release archive used,
  $archive, has no $release_file. Point --archive at the archive that holds it (the one
  data/catalogue.inc was made from), or put release $release of ${release_file##*/} there."
    fi
    found=$("$patchkit" identify --data "$root/data" "$entry" "$path")
    if [ "$found" != "release $release (current)" ]; then
        fail "the archive $archive holds $release_file, but that file is not release $release of entry $entry as
  data/catalogue.inc knows it (identify: $found). The archive and the catalogue disagree: point --archive at
  the archive the catalogue was made from, or record the file with patchkit release replace."
    fi
    echo "  entry $entry: release $release, $release_file"
done

echo "== the installer (Windows tree $build/win, pieces from $archive)"
log=$build/build-installer.log
mkdir -p "$build"
if ! { cmake -S "$root" --preset win -B "$build/win" -DPATCHKIT_EXECUTABLE="$patchkit" -DFAMILY_DIR="$archive" &&
        cmake --build "$build/win" -j "$(nproc)" --target "installer_$recipe" samplesetup verify_driver; } \
        >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "the Windows build failed (above; all of it in $log)"
fi

name=update-$recipe.exe
[ "$recipe" = default ] && name=update.exe
installer=$build/win/app/$name
[ -f "$installer" ] || fail "the build ended without $installer"
if [ -n "$out" ]; then
    mkdir -p "$out"
    cp "$installer" "$out/$name"
    installer=$(cd "$out" && pwd)/$name
fi
echo "installer: $installer ($(stat -c %s "$installer") bytes)"
