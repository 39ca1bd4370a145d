#!/usr/bin/env bash
# Runs one Windows program under Wine in a throwaway copy of the prepared prefix, on a display of its
# own, and passes its exit code on. Wine's background processes get files, never our stdout: an
# inherited pipe would keep CTest waiting for them.
#   WINE_BASE_PREFIX  the prefix that wine-prefix.sh prepared (required)
#   WINE_KEEP=1       keep the copy (its path is printed) for a look afterwards
#   WINE_LOCALE       LC_ALL for Wine and the program (default C.UTF-8)
# With --shell SCRIPT ARGS, runs a bash script in that prefix and display instead (it calls wine
# itself; WINE_RUN_DIR is a scratch folder that goes away with the prefix).
set -u
shell=0
if [ "${1:-}" = --shell ]; then shell=1; shift; fi
exe=$1; shift
base=${WINE_BASE_PREFIX:?WINE_BASE_PREFIX names the prepared prefix}
source "$(dirname "$0")/wine-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/winerun.XXXXXX")
export WINE_RUN_DIR="$work"
cleanup() {
    wine_session_end
    if [ "${WINE_KEEP:-0}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
wine_session_env "${WINE_LOCALE:-}"
wine_session_prefix "$work/prefix" "$base"
wine_session_display "$work/display" || exit 1

if [ $shell = 1 ]; then
    bash "$exe" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
else
    wine "$exe" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
fi
rc=$?
cat "$work/stdout"
# Wine's own chatter about devices it cannot open is noise.
grep -v -e 'Read access denied for device' -e '^wine: ' -e 'fixme:' "$work/stderr" >&2
exit $rc
