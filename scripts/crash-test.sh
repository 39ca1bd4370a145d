#!/usr/bin/env bash
# Crash test: kills the installer (kill -9) at random moments of a real update run under Wine, and
# checks after every kill that each file of the installation is its old or its new release; then a
# second run must complete, leave every file at its new release and add no file of its own.
# The installation: entry 28 (two pieces) and 35 (two pieces) at older releases, entry 32 (new in this
# release) missing, and the old text dictionary; the installer is update-crashtest.exe
# (recipes/crashtest.cmake). Needs both build trees ($BUILD_DIR/native, $BUILD_DIR/win).
#   scripts/crash-test.sh [KILLS]   (default 50)
set -u
# Bash reports every killed background job on stderr; those are the kills meant here.
exec 2> >(grep -v --line-buffered -E '^.*line [0-9]+: +[0-9]+ Killed' >&2)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
kills=${1:-50}
win=$build/win native=$build/native
exe=$win/app/update-crashtest.exe driver=$win/tests/crash_driver.exe
setup=$win/tools/samplesetup/samplesetup.exe
family=$native/family dictionary=$native/dictionary
for f in "$exe" "$driver" "$setup" "$dictionary/old/SLOWNIK.TXT"; do
    [ -e "$f" ] || { echo "missing $f: build both trees first (scripts/build.sh)"; exit 2; }
done

source "$root/cmake/wine-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/crashtest.XXXXXX")
cleanup() {
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT
wine_session_env
wine_session_prefix "$work/prefix" "$(wine_session_base "$win/wine/base" "$work/base")"
wine_session_display "$work/display" || exit 1

install="$WINEPREFIX/drive_c/Mirvel/Crash"
# The current release's file of an entry, as the catalogue in data/ names it (a maintainer may have
# added a release since this was written).
current() { "$native/tools/patchkit/patchkit" entry-pieces --data "$root/data" "$1" | sed -n 's/^release //p'; }
# Where the sample family keeps release R of entry E.
release_file() { "$native/tools/patchkit/patchkit" archive-path --data "$root/data" "$family" "$1" "$2"; }
# name, old release file ("" when the file starts missing), new release file
files=(
    "MIRVEL.CHM|$(release_file 28 1)|$family/$(current 28)"
    "SLOWNIK.DAT|$(release_file 35 3)|$family/$(current 35)"
    "MVQUIZ.CHM||$family/$(current 32)"
    "SLOWNIK.TXT|$dictionary/old/SLOWNIK.TXT|$dictionary/new/SLOWNIK.TXT"
)
product_names="MIRVEL.CHM MVQUIZ.CHM SLOWNIK.DAT SLOWNIK.TXT"

prepare() {
    rm -rf "$install"
    wine "$setup" --app-id 12 --family "$(winpath "$family")" --dir 'C:\Mirvel\Crash' --entry 28:1 --entry 35:3 \
        </dev/null >"$work/setup.out" 2>&1 || { cat "$work/setup.out"; exit 1; }
    cp "$dictionary/old/SLOWNIK.TXT" "$install/"
}

# Prints "old", "new" or "BAD" for each file; "BAD" when a file is neither release.
states() {
    for described in "${files[@]}"; do
        IFS='|' read -r name old new <<<"$described"
        local path="$install/$name" state=BAD
        if [ ! -e "$path" ]; then
            [ -z "$old" ] && state=old
        elif cmp -s "$path" "$new"; then
            state=new
        elif [ -n "$old" ] && cmp -s "$path" "$old"; then
            state=old
        fi
        echo "$name=$state"
    done
}

# The files in the installation that are none of the product's.
strays() { (cd "$install" && ls -A) | grep -vxF -f <(tr ' ' '\n' <<<"$product_names") || true; }

finish_run() {
    wine "$exe" </dev/null >/dev/null 2>&1 &
    local pid=$!
    wine "$driver" finish </dev/null >"$work/finish.out" 2>&1
    local rc=$?
    wait "$pid"
    return $rc
}

# One full run first: how long a run takes (from the press of Update) decides the window for the kills.
prepare
finish_run || { echo "a full run did not complete:"; cat "$work/finish.out"; exit 1; }
full_ms=$(grep -o 'run took [0-9]*' "$work/finish.out" | grep -o '[0-9]*$')
[ "$(states | grep -c '=new$')" = 4 ] || { echo "a full run did not bring every file to its new release"; states; exit 1; }
echo "a full run takes ${full_ms} ms from the press of Update; kills fall at random within it"

declare -A count
bad=0 incomplete=0 new_strays=0 leftovers=0 remaining=0
for i in $(seq 1 "$kills"); do
    prepare
    wine "$exe" </dev/null >/dev/null 2>&1 &
    pid=$!
    delay=$(( (RANDOM * 32768 + RANDOM) % (full_ms + 1) ))
    # The driver presses Update and says "kill" $delay ms later; the kill follows at once.
    wine "$driver" press "$delay" </dev/null 2>/dev/null | while IFS= read -r said; do
        [ "${said%$'\r'}" = kill ] && kill -9 "$pid" 2>/dev/null
    done
    kill -9 "$pid" 2>/dev/null
    { wait "$pid"; } 2>/dev/null
    wineserver -w </dev/null >/dev/null 2>&1
    line="kill $i at ${delay} ms:"
    for s in $(states); do
        line+=" $s"
        count[$s]=$(( ${count[$s]:-0} + 1 ))
        [[ $s == *=BAD ]] && bad=$((bad + 1))
    done
    left=$(strays)
    left_count=$(grep -c . <<<"$left" || true)
    leftovers=$((leftovers + left_count))
    [ "$left_count" -gt 0 ] && line+=" (left: $(tr '\n' ' ' <<<"$left"))"
    # The second run.
    if ! finish_run || [ "$(states | grep -c '=new$')" != 4 ]; then
        incomplete=$((incomplete + 1))
        line+=" SECOND RUN INCOMPLETE: $(states | tr '\n' ' ') $(tr '\n' ' ' <"$work/finish.out")"
    fi
    after=$(strays)
    added=$(comm -13 <(sort <<<"$left") <(sort <<<"$after") | grep -c . || true)
    new_strays=$((new_strays + added))
    [ "$added" -gt 0 ] && line+=" SECOND RUN LEFT FILES: $(tr '\n' ' ' <<<"$after")"
    kept=$(grep -c . <<<"$after" || true)
    remaining=$((remaining + kept))
    [ "$kept" -gt 0 ] && line+=" (still there after the second run: $(tr '\n' ' ' <<<"$after"))"
    echo "$line"
done

echo "== crash test: $kills kills"
for k in $(printf '%s\n' "${!count[@]}" | sort); do echo "  $k: ${count[$k]}"; done
echo "  files neither old nor new after a kill: $bad"
echo "  temporary files left by the killed runs: $leftovers, of which still there after the second run: $remaining"
echo "  second runs that did not complete: $incomplete"
echo "  files left by the second runs: $new_strays"
[ "$bad" = 0 ] && [ "$incomplete" = 0 ] && [ "$new_strays" = 0 ]
