#!/usr/bin/env bash
# Verifies an installer before it ships: runs it under Wine, in a throwaway prefix per case, on every
# installation it must handle, presses Update, and checks how each run ends:
#   older E:R      file E at older release R (every older release of every file of the set): updated,
#                  closing text UpdateFinished, file E current afterwards
#   missing E      file E (new in this release) absent: created, UpdateFinished, current afterwards
#   current        every file already current: NothingToUpdate, files unchanged
#   unknown E      file E of a release nobody knows: message UnknownFileVersion, UpdateFailed, file
#                  unchanged
#   not installed  no installation recorded: message InstallDirNotFound, UpdateFailed; with patch
#                  kind 4 the run first asks for the program's folder, and the question is cancelled
#   folder chosen  (patch kind 4) no installation recorded, and the program's folder, holding file E
#                  at an older release, chosen in that question: updated as "older E:R"
# The facts (AppId, patch kind, file set, file names, releases) come from the installer itself
# (patchkit inspect); the installations are made from the release archive by the sample setup, as the
# product's setup would, Word add-ins (entries 29 and 30) in Word's start-up folders too, where every
# copy must end current.
# Prints a table, one row per case; exits 1 when any case does not end as it must.
# With the dictionary step on (RunDictionaryStep), every installation also holds the old text
# dictionary (the "current" one the new), and every case that ends updated must leave the new one.
#   scripts/verify-installer.sh --archive DIR [--tools WINTREE] [--dictionary DIR] [--case REGEX] INSTALLER.exe
#     --tools   the Windows build tree with samplesetup and verify_driver (default $BUILD_DIR/win)
#     --dictionary  the text dictionary's releases, DIR/old/ and DIR/new/ (default $BUILD_DIR/native/dictionary)
#     --case    run only the cases whose name matches REGEX
#   PATCHKIT    the native patchkit (default $BUILD_DIR/native/tools/patchkit/patchkit)
#   WINE_BASE_PREFIX  a prepared prefix to copy (default: the Windows tests' one, or a new one)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
usage="usage: scripts/verify-installer.sh --archive DIR [--tools WINTREE] [--dictionary DIR] [--case REGEX] INSTALLER.exe"
archive= tools=$build/win only= exe= dictionary=$build/native/dictionary
while [ $# -gt 0 ]; do
    case "$1" in
        --archive) archive=${2:?$usage}; shift 2 ;;
        --tools) tools=${2:?$usage}; shift 2 ;;
        --case) only=${2:?$usage}; shift 2 ;;
        --dictionary) dictionary=${2:?$usage}; shift 2 ;;
        -h|--help) echo "$usage"; exit 0 ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) [ -z "$exe" ] || { echo "$usage" >&2; exit 2; }; exe=$1; shift ;;
    esac
done
[ -n "$archive" ] && [ -n "$exe" ] || { echo "$usage" >&2; exit 2; }
fail() { echo "verify-installer: $*" >&2; exit 1; }
patchkit=${PATCHKIT:-$build/native/tools/patchkit/patchkit}
setup=$tools/tools/samplesetup/samplesetup.exe
driver=$tools/tests/verify_driver.exe
[ -f "$exe" ] || fail "no installer at $exe"
[ -d "$archive" ] || fail "the release archive '$archive' is not a folder (give it with --archive DIR)"
for f in "$patchkit" "$setup" "$driver"; do
    [ -x "$f" ] || [ -f "$f" ] || fail "missing $f: build it first (scripts/build-installer.sh or scripts/build.sh)"
done
command -v wine >/dev/null && command -v Xvfb >/dev/null || fail "Wine and Xvfb are missing: bash scripts/deps.sh"
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
archive=$(cd "$archive" && pwd)

facts=$("$patchkit" inspect "$exe") || fail "patchkit inspect refuses the installer (above): nothing to verify"
fact() { sed -n "s/^$1: //p" <<<"$facts"; }
app_id=$(fact AppId)
patch_kind=$(fact 'patch kind')
file_set=$(fact 'file set')
echo "installer: $exe (recipe $(fact recipe), AppId $app_id, file set $file_set)"
dictionary_step=0
if [ "$(fact RunDictionaryStep)" = on ]; then
    dictionary_step=1
    [ -d "$dictionary/old" ] && [ -d "$dictionary/new" ] ||
        fail "the installer patches the text dictionary: give its old and new release with --dictionary DIR (DIR/old/, DIR/new/)"
    dictionary=$(cd "$dictionary" && pwd)
    echo "text dictionary: $dictionary/old -> $dictionary/new"
fi

# Per file of the set: name, current release, older releases.
declare -A name current older
for e in $file_set; do
    line=$(fact "file $e")
    name[$e]=$(awk '{print $1}' <<<"$line")
    current[$e]=$(sed -n 's/.* writes \([0-9]*\) .*/\1/p' <<<"$line")
    older[$e]=
    for r in $(sed -n 's/.* recognises \(.*\) writes .*/\1/p' <<<"$line"); do
        [ "$r" -lt "${current[$e]}" ] && older[$e]+="$r "
    done
done

source "$root/cmake/wine-session.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/verify.XXXXXX")
cleanup() {
    wine_session_end
    rm -rf "$work"
}
trap cleanup EXIT
wine_session_env
base=$(wine_session_base "${WINE_BASE_PREFIX:-$tools/wine/base}" "$work/base") || fail "no Wine prefix could be prepared"
wine_session_display "$work/display" || fail "no display"

install_win='C:\Mirvel\Verify'
# Where the archive keeps release R of entry E.
release_file() { "$patchkit" archive-path --data "$root/data" "$archive" "$1" "$2"; }

# A Windows path on drive C: of the prefix as a Unix path.
unix_path() {
    local path=${1//\\//}
    printf '%s/drive_c/%s' "$WINEPREFIX" "${path#[Cc]:/}"
}

# A fresh prefix; the product installed with the given "entry:release" choices (none: not installed;
# no choice: installed without any file of the set) and, with --no-registry, its folder recorded
# nowhere; with the dictionary step on, the text dictionary of DICTIONARY_RELEASE (old or new).
# Entries 29 and 30 (Word add-ins) go where the product's setup puts them, into Word's start-up
# folders (their paths, as the sample setup reports them, in `startup_copies`), and are copied into
# the installation directory as well: the run reports that copy and updates every one.
prepare() {
    wine_session_prefix "$work/prefix" "$base"
    install_dir=$WINEPREFIX/drive_c/Mirvel/Verify
    startup_copies=()
    [ "${1:-}" = none ] && return 0
    local args=() choice line
    if [ "${1:-}" = --no-registry ]; then args+=(--no-registry); shift; fi
    for choice in "$@"; do args+=(--entry "$choice"); done
    wine "$setup" --app-id "$app_id" --dir "$install_win" --family "$(winpath "$archive")" "${args[@]}" \
        </dev/null >"$work/setup.out" 2>&1 || { cat "$work/setup.out" >&2; return 1; }
    # "file C:\...\NAME (entry 29 release 2)"
    while IFS= read -r line; do
        startup_copies+=("$(unix_path "$line")")
    done < <(tr -d '\r' <"$work/setup.out" | sed -n 's/^file \(.*\) (entry \(29\|30\) release [0-9]*)$/\1/p')
    mkdir -p "$install_dir"
    for choice in "$@"; do
        case "${choice%%:*}" in
            29|30) cp "$(release_file "${choice%%:*}" "${choice##*:}")" "$install_dir/" ;;
        esac
    done
    [ $dictionary_step = 0 ] || cp "$dictionary/${DICTIONARY_RELEASE:-old}"/* "$install_dir/"
}

# With the dictionary step on: "new" when the installation's text dictionary is the new release.
dictionary_state() {
    [ $dictionary_step = 1 ] || { echo new; return; }
    local f
    for f in "$dictionary/new"/*; do cmp -s "$f" "$install_dir/$(basename "$f")" || { echo old; return; }; done
    echo new
}

# Every file of the set at its current release, except those named "entry:release" or "entry:-" (absent).
choices() {
    local e out=() override
    for e in $file_set; do
        override=
        for c in "$@"; do [ "${c%%:*}" = "$e" ] && override=${c##*:}; done
        if [ "$override" = - ]; then continue; fi
        out+=("$e:${override:-${current[$e]}}")
    done
    echo "${out[@]}"
}

# The release of entry E's file at PATH (default: in the installation directory).
release_of() {
    local path=${2:-$install_dir/${name[$1]}}
    [ -e "$path" ] || { echo missing; return; }
    # "release 5 (current)" -> "5 (current)"; "unknown release" stays as it is.
    "$patchkit" identify --data "$root/data" "$1" "$path" | sed 's/^release //'
}

# The copies of entry E in Word's start-up folders that are not at the current release, as
# "startup: <release> <path>"; nothing when all are.
stale_startup_copies() {
    local path state
    for path in "${startup_copies[@]}"; do
        [ "$(basename "$path")" = "${name[$1]}" ] || continue
        state=$(release_of "$1" "$path")
        [ "$state" = "${current[$1]} (current)" ] || echo "startup: $state $path"
    done
}

# The ids of the run's texts, by their names in the text table.
text_ids=$("$patchkit" text-ids --data "$root/data" UpdateFinished NothingToUpdate UpdateFailed \
    InstallDirNotFound UnknownFileVersion) || fail "patchkit text-ids does not name the run's texts (above)"
read -r id_finished id_nothing id_failed id_no_folder id_unknown <<<"${text_ids//$'\n'/ }"

status=0
printf '%-16s %-9s %-8s %-16s %-7s %s\n' case messages closing file-after verdict "closing text"
row() {  # case, messages, closing id and text, file state, verdict
    local id=${3%% *} text=${3#* }
    printf '%-16s %-9s %-8s %-16s %-7s %s\n' "$1" "$2" "$id" "$4" "$5" "${text:0:40}"
    [ "$5" = ok ] || status=1
}

# Runs the installer in the prepared prefix, answering the open-file dialog with the file CHOSEN
# names (a Windows path) or by cancelling it; sets messages (text ids, and "open" where the dialog
# was shown), closing (id) and closing_text.
run() {
    local choose=()
    [ -z "${CHOSEN:-}" ] || choose=(--choose "$CHOSEN")
    wine "$driver" "$(winpath "$exe")" "${choose[@]}" </dev/null >"$work/driver.out" 2>"$work/driver.err"
    tr -d '\r' <"$work/driver.out" >"$work/run.out"
    messages=$(sed -n -e 's/^open: .*/open/p' -e 's/^message: \([0-9]*\).*/\1/p' "$work/run.out" |
        tr '\n' ' ' | sed 's/ $//')
    closing=$(sed -n 's/^closing: \([0-9]*\).*/\1/p' "$work/run.out")
    closing_text=$(sed -n 's/^closing: [0-9]* //p' "$work/run.out")
    [ -n "$closing" ] || { closing=none; closing_text=$(grep '^error' "$work/run.out" | head -1); }
}

want() { [ -z "$only" ] || [[ $1 =~ $only ]]; }

# One case that must end updated: the installation made with `prepare`, a run without messages (but
# the open-file dialog when CHOSEN is set) ending "finished", file E at its current release in the
# installation directory and in every start-up folder, and the dictionary (when there is one) new.
#   updated CASE E [--no-registry] CHOICE...
updated() {
    local c=$1 e=$2 after stale verdict expected=
    shift 2
    want "$c" || return 0
    [ -z "${CHOSEN:-}" ] || expected=open
    if prepare "$@"; then
        run
        after=$(release_of "$e")
        stale=$(stale_startup_copies "$e")
        verdict=ok
        [ "$messages" = "$expected" ] && [ "$closing" = $id_finished ] &&
            [ "$after" = "${current[$e]} (current)" ] && [ -z "$stale" ] &&
            [ "$(dictionary_state)" = new ] || verdict=FAILED
        row "$c" "${messages:--}" "$closing $closing_text" "$after" $verdict
        [ -z "$stale" ] || echo "$stale"
    else
        row "$c" - - - "FAILED (setup)"
    fi
}

for e in $file_set; do
    # A file new in this release starts missing; every older release of the others starts in place.
    [ "${current[$e]}" = 1 ] && updated "missing $e" "$e" $(choices "$e:-")
    for r in ${older[$e]}; do updated "older $e:$r" "$e" $(choices "$e:$r"); done
done

first=${file_set%% *}
# The installation's files, start-up copies included, with their checksums.
checksums() { (cd "$install_dir" && sha256sum * && for f in "${startup_copies[@]}"; do sha256sum "$f"; done) | sort; }

if want current; then
    DICTIONARY_RELEASE=new prepare $(choices) || fail "the sample setup failed"
    before=$(checksums)
    run
    after=$(checksums)
    verdict=ok
    [ -z "$messages" ] && [ "$closing" = $id_nothing ] && [ "$before" = "$after" ] || verdict=FAILED
    row current "${messages:--}" "$closing $closing_text" "$([ "$before" = "$after" ] && echo unchanged || echo CHANGED)" $verdict
fi

if want "unknown $first"; then
    prepare $(choices) || fail "the sample setup failed"
    # The current release with one byte more: a size no release has.
    printf 'x' >>"$install_dir/${name[$first]}"
    before=$(sha256sum <"$install_dir/${name[$first]}")
    run
    verdict=ok
    [ "$messages" = $id_unknown ] && [ "$closing" = $id_failed ] && [ "$before" = "$(sha256sum <"$install_dir/${name[$first]}")" ] || verdict=FAILED
    row "unknown $first" "${messages:--}" "$closing $closing_text" "$(release_of "$first")" $verdict
fi

# No installation recorded. With patch kind 4 the run asks for the program's folder: cancelled, it
# ends as without one; given a file in a folder that holds the product, it updates that folder.
if want "not installed"; then
    prepare none
    run
    expected=$id_no_folder
    [ "$patch_kind" != 4 ] || expected="open $id_no_folder"
    verdict=ok
    [ "$messages" = "$expected" ] && [ "$closing" = $id_failed ] || verdict=FAILED
    row "not installed" "${messages:--}" "$closing $closing_text" - $verdict
fi
if [ "$patch_kind" = 4 ]; then
    chosen_entry=
    for e in $file_set; do [ -n "${older[$e]}" ] && { chosen_entry=$e; break; }; done
    if [ -n "$chosen_entry" ]; then
        CHOSEN="$install_win\\${name[$chosen_entry]}" updated "folder chosen" "$chosen_entry" --no-registry \
            $(choices "$chosen_entry:${older[$chosen_entry]%% *}")
    elif want "folder chosen"; then
        row "folder chosen" - - - "FAILED (no file of the set has an older release to choose)"
    fi
fi

if [ $status = 0 ]; then echo "every case ended as it must"; else echo "some cases did not end as they must" >&2; fi
exit $status
