#!/usr/bin/env bash
# walkthrough_test.sh ARCHIVE: runs the README's walkthrough block on a scratch copy of the tree and
# checks what each of its commands did. The block is read from the README, so the README cannot drift
# from what works. WALKTHROUGH_KEEP=1 keeps the scratch folder.
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
sample_archive=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/walkthrough.XXXXXX")
if [ "${WALKTHROUGH_KEEP:-0}" = 1 ]; then echo "scratch: $scratch"; else trap 'rm -rf "$scratch"' EXIT; fi

# The block: the fenced lines after the README's walkthrough marker.
block=$(awk '/^<!-- walkthrough/ {marked = 1; next}
             marked && /^```sh/ {inside = 1; next}
             inside && /^```/ {exit}
             inside {print}' "$root/README.md")
[ -n "$block" ] || { echo "FAILED: the README has no walkthrough block"; exit 1; }

# The tree as it stands (tracked and new files, not the build folders), the archive, the new file.
mkdir -p "$scratch/tree"
(cd "$root" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$scratch/tree")
cp -a "$sample_archive" "$scratch/archive"
new_file=$scratch/new/SLOWNIK.DAT
mkdir -p "$scratch/new"
cp "$sample_archive/35/04/SLOWNIK.DAT" "$new_file"
# Release 5: release 4 with one more block of entries at its end.
for i in $(seq 1 200); do printf 'Neueintrag%04d\tnowy wpis %d\r\n' "$i" "$i"; done >>"$new_file"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Mirvel walkthrough test" \
    -addext extendedKeyUsage=codeSigning -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
export ARCHIVE=$scratch/archive NEW_FILE=$new_file CERT=$scratch/cert.pem KEY=$scratch/key.pem OUT=$scratch/out
unset BUILD_DIR

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect_line() { grep -qF -- "$2" "$1" || fail "step $step: no '$2' in its output"; }
# The release the installer must write: 5 once `release add` has run, 4 if it could not.
release=5
step=0
while IFS= read -r command; do
    [ -n "$command" ] || continue
    step=$((step + 1))
    out=$scratch/step$step.out
    echo "== step $step: $command"
    case "$command" in
        *"patchkit release add"*)
            if ! "$scratch/tree/build/native/tools/patchkit/patchkit" help | grep -q 'release add'; then
                echo "   skipped: this patchkit has no 'release add' command yet; the steps after it run on release 4"
                release=4
                continue
            fi ;;
    esac
    (cd "$scratch/tree" && bash -c "set -e; $command") >"$out" 2>&1
    status=$?
    tail -n 12 "$out" | sed 's/^/   /'
    [ $status = 0 ] || { fail "step $step exited $status"; break; }
    case "$command" in
        cmake*)
            [ -x "$scratch/tree/build/native/tools/patchkit/patchkit" ] || fail "step $step made no patchkit" ;;
        *"patchkit release add"*)
            cmp -s "$ARCHIVE/35/05/SLOWNIK.DAT" "$NEW_FILE" || fail "step $step: the archive has no 35/05/SLOWNIK.DAT equal to the new file"
            grep -q 'SLOWNIK' "$scratch/tree/data/family.txt" || fail "step $step: data/family.txt lost entry 35" ;;
        *build-installer.sh*)
            expect_line "$out" "installer: $OUT/update.exe (" ;;
        *verify-installer.sh*)
            ids=$("$scratch/tree/build/native/tools/patchkit/patchkit" text-ids --data "$scratch/tree/data" \
                UpdateFinished NothingToUpdate)
            read -r finished nothing <<<"${ids//$'\n'/ }"
            [ -n "${nothing:-}" ] || fail "step $step: patchkit text-ids does not name the closing texts"
            for r in $(seq 1 $((release - 1))); do
                grep -qE "^older 35:$r +- +$finished .* ok " "$out" || fail "step $step: release $r was not updated"
            done
            grep -qE "^current +- +$nothing .* ok " "$out" || fail "step $step: the current case did not end with nothing to do"
            expect_line "$out" "every case ended as it must" ;;
        *sign-installer.sh*)
            osslsigncode verify -CAfile "$CERT" -in "$OUT/signed/update.exe" >/dev/null 2>&1 ||
                fail "step $step: the signed installer does not verify" ;;
        *"patchkit inspect"*)
            expect_line "$out" "recipe: default"
            expect_line "$out" "file 35 in data/family.txt: the same"
            expect_line "$out" "file 35: SLOWNIK.DAT recognises $(seq -s ' ' 1 "$release") writes $release (" ;;
        *) fail "step $step is a command this test does not know how to check: $command" ;;
    esac
done <<<"$block"
[ $step -ge 6 ] || fail "the walkthrough has $step commands, fewer than its six steps"
[ $failures = 0 ] && echo "the walkthrough works as the README tells it"
[ $failures = 0 ]
