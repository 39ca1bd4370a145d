#!/usr/bin/env bash
# refusals_test.sh ARCHIVE: each broken input to scripts/build-installer.sh ends it with exit 1 and a
# message that says what is wrong and what to do, before the Windows tree is touched.
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
archive=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/buildrefusals.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The script finds patchkit in $BUILD_DIR/native: the tree this test belongs to, seen through a link.
mkdir -p "$work/build"
ln -s "$NATIVE_BUILD_DIR" "$work/build/native"

# An archive without release 4 of entry 35, and one whose release 4 of entry 35 is another file.
cp -al "$archive" "$work/lacking" && rm -r "$work/lacking/35/04"
cp -al "$archive" "$work/other" && cp --remove-destination "$archive/35/03/SLOWNIK.DAT" "$work/other/35/04/"
# A PATH with every program but the cross-compilers.
mkdir "$work/bin"
for f in /usr/bin/* /usr/local/bin/*; do
    case "$f" in *i686-w64-mingw32*) ;; *) ln -sf "$f" "$work/bin/" ;; esac
done

failures=0
# case | PATH | arguments | texts the message must hold (each a grep pattern, separated by ;)
cases=(
    "no such recipe|$PATH|--recipe nosuch --archive $archive|no recipe 'nosuch';default"
    "broken recipe name|$PATH|--recipe ../README --archive $archive|no recipe"
    "no archive|$PATH|--recipe default --archive $work/missing|$work/missing;--archive DIR"
    "archive lacks the release|$PATH|--recipe default --archive $work/lacking|release 4;35/04/SLOWNIK.DAT;$work/lacking;--archive"
    "archive holds another file|$PATH|--recipe crashtest --archive $work/other|not release 4 of entry 35;$work/other;--archive"
    "no cross-compiler|$work/bin|--recipe default --archive $archive|i686-w64-mingw32-g++-posix;scripts/deps.sh"
)
for c in "${cases[@]}"; do
    IFS='|' read -r what path args texts <<<"$c"
    # shellcheck disable=SC2086
    PATH=$path BUILD_DIR=$work/build bash "$root/scripts/build-installer.sh" $args >"$work/out" 2>&1
    status=$?
    ok=1
    [ $status = 1 ] || ok=0
    IFS=';' read -ra wanted <<<"$texts"
    for t in "${wanted[@]}"; do grep -qF -- "$t" "$work/out" || ok=0; done
    grep -q '== the installer' "$work/out" && ok=0
    if [ $ok = 1 ]; then echo "ok: $what"; else
        echo "FAILED: $what (exit $status)"; cat "$work/out"; failures=$((failures + 1))
    fi
done
# The plain Windows build, when it packs pieces from such an archive, names the archive and the way out.
for c in "lacking|has no 35/04/SLOWNIK.DAT" "other|holds a 35/04/SLOWNIK.DAT that is not the release"; do
    IFS='|' read -r archive_name text <<<"$c"
    mkdir -p "$work/pieces"
    cmake -DPATCHKIT="$NATIVE_BUILD_DIR/tools/patchkit/patchkit" -DENTRY=35 -DFAMILY_DIR="$work/$archive_name" \
        -DRELEASE_FILE=35/04/SLOWNIK.DAT -DOUT="$work/pieces" -P "$root/cmake/pack-entry.cmake" >"$work/out" 2>&1
    status=$?
    tr '\n' ' ' <"$work/out" | tr -s ' ' >"$work/flat"
    if [ $status != 0 ] && grep -qF "$text" "$work/flat" && grep -qF "$work/$archive_name (FAMILY_DIR)" "$work/flat" &&
        grep -qF -- "-DFAMILY_DIR=DIR" "$work/flat"; then
        echo "ok: packing from the $archive_name archive"
    else
        echo "FAILED: packing from the $archive_name archive (exit $status)"; cat "$work/out"; failures=$((failures + 1))
    fi
done
[ $failures = 0 ]
