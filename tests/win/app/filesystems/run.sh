#!/usr/bin/env bash
# Runs the filesystem tests whose setup needs root, in a copy of the prepared Wine prefix:
#   disk-full     mounts a 64 KiB tmpfs and maps it as drive T:, then runs DiskFull.*
#   unprivileged  lays out folders with read-only files and a read-only folder, hands the prefix to
#                 user 65534 and runs Permissions.* as that user (as root, Wine ignores permissions)
# Exits 77 (skipped) when this machine cannot provide the setup.
#   run.sh MODE EXE FAMILY_DIR PIECES_DIR
set -u
mode=$1 exe=$2 family=$3 pieces=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
base=${WINE_BASE_PREFIX:?WINE_BASE_PREFIX names the prepared prefix}
if [ "$(id -u)" != 0 ]; then echo "skipped: needs root"; exit 77; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/fstest.XXXXXX")
chmod 755 "$work"
small="$work/small"
cleanup() {
    mountpoint -q "$small" && umount "$small"
    rm -rf "$work"
}
trap cleanup EXIT
cp -a "$base" "$work/base"
export FS_FAMILY_DIR=$family FS_PIECES_DIR=$pieces

case $mode in
disk-full)
    mkdir "$small"
    if ! mount -t tmpfs -o size=64k tmpfs "$small" 2>"$work/mount.err"; then
        echo "skipped: cannot mount a tmpfs: $(cat "$work/mount.err")"
        exit 77
    fi
    ln -s "$small" "$work/base/dosdevices/t:"
    WINE_BASE_PREFIX="$work/base" FS_SMALL_DRIVE='T:\' bash "$root/cmake/wine-run.sh" "$exe" --gtest_filter='DiskFull.*'
    ;;
unprivileged)
    # What the unprivileged user needs must be readable by it: the exe, the releases and pieces used.
    mkdir -p "$work/data/family/29/01" "$work/data/pieces"
    cp "$exe" "$work/data/test.exe"
    cp "$family/29/01/"* "$work/data/family/29/01/"
    cp "$pieces/"* "$work/data/pieces/" 2>/dev/null
    prefix="$work/base"
    # Debian's Wine notes in the prefix which folder of /tmp its server uses; root's is closed to others.
    rm -f "$prefix/wineserver"
    files_dir="$prefix/drive_c/readonly-files" dir_dir="$prefix/drive_c/readonly-folder"
    mkdir -p "$files_dir" "$dir_dir"
    export FS_FAMILY_DIR="$work/data/family" FS_PIECES_DIR="$work/data/pieces"
    export FS_READ_ONLY_FILE_DIR='C:\readonly-files\' FS_READ_ONLY_DIR='C:\readonly-folder\'
    common=(WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=C.UTF-8 PATH="$PATH"
            FS_FAMILY_DIR="$FS_FAMILY_DIR" FS_PIECES_DIR="$FS_PIECES_DIR"
            FS_READ_ONLY_FILE_DIR="$FS_READ_ONLY_FILE_DIR" FS_READ_ONLY_DIR="$FS_READ_ONLY_DIR")
    # The files are laid out as root from a prefix of its own (a Wine server of root's for the
    # unprivileged user's prefix would keep that user out), through the Z: drive.
    cp -a "$base" "$work/root-prefix"
    env -i WINEPREFIX="$work/root-prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=C.UTF-8 PATH="$PATH" \
        HOME="$work" FS_FAMILY_DIR="$FS_FAMILY_DIR" FS_PIECES_DIR="$FS_PIECES_DIR" FS_PREPARE=1 \
        FS_READ_ONLY_FILE_DIR="Z:${files_dir//\//\\}\\" FS_READ_ONLY_DIR="Z:${dir_dir//\//\\}\\" \
        wine "$work/data/test.exe" --gtest_filter='PermissionsFixture.*' </dev/null >"$work/prepare.out" 2>&1
    rc=$?
    env -i WINEPREFIX="$work/root-prefix" PATH="$PATH" wineserver -k </dev/null >/dev/null 2>&1
    rm -rf "$work/root-prefix"
    if [ $rc -ne 0 ]; then cat "$work/prepare.out"; exit 1; fi
    chown -R 65534:65534 "$work"
    chmod 444 "$files_dir"/*
    chmod 555 "$dir_dir"
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i "${common[@]}" HOME="$work" \
        wine "$work/data/test.exe" --gtest_filter='Permissions.*' </dev/null >"$work/stdout" 2>"$work/stderr"
    rc=$?
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i WINEPREFIX="$prefix" PATH="$PATH" \
        wineserver -k </dev/null >/dev/null 2>&1
    cat "$work/stdout"
    if [ $rc -ne 0 ]; then cat "$work/stderr" >&2; fi
    # The files must still be as laid out: compared by the test; their permissions by us.
    [ "$(stat -c %a "$dir_dir")" = 555 ] || { echo "the read-only folder's permissions changed"; rc=1; }
    exit $rc
    ;;
*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
