#!/usr/bin/env bash
# verify_catches_test.sh INSTALLER ARCHIVE: scripts/verify-installer.sh must fail, and say which case,
# when an installation does not end as it must. Here the archive's current release of entry 35 is
# not the one the installer knows (one byte differs), so "every file current" meets an unknown file.
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
exe=$1 archive=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/verifycatch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -al "$archive" "$work/archive"
# The current release's place in an archive, as patchkit names it.
current=$("$PATCHKIT" entry-pieces --data "$root/data" 35 | sed -n 's/^release //p')
file=$work/archive/$current
cp --remove-destination "$archive/$current" "$file"
printf '\x01' | dd of="$file" bs=1 seek=1000 conv=notrunc 2>/dev/null
bash "$root/scripts/verify-installer.sh" --archive "$work/archive" --tools "$TOOLS" --case current "$exe" \
    >"$work/out" 2>&1
status=$?
cat "$work/out"
[ $status -ne 0 ] && grep -q '^current .*FAILED' "$work/out"
