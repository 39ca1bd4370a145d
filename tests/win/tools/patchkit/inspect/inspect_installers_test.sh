#!/usr/bin/env bash
# inspect_installers_test.sh DEFAULT CRASHTEST SPECIAL_EDITION FOREIGN: what `patchkit inspect` reads
# from real installers, and what it refuses.
set -u
default=$1 crashtest=$2 special=$3 foreign=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/inspecttest.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# installer | lines its inspection must hold (separated by ;)
cases=(
    "$default|symbols: none;recipe: default;AppId: 12;patch kind: 16;file set: 35;product entry: 35;FileVersion: 4.1;OriginalFilename: update.exe;rcdata: SLOWNIKDAT1 ;rcdata: SLOWNIKDAT2 ;file 35: SLOWNIK.DAT recognises 1 2 3 4 writes 4 (2228224 bytes, CRC-32 49594918)"
    "$crashtest|symbols: none;recipe: crashtest;file set: 28 32 35;RunDictionaryStep: on;rcdata: SLOWNIKSKRYPT ;file 28: MIRVEL.CHM recognises 1 2 writes 2;file 32: MVQUIZ.CHM recognises 1 writes 1;file 35: SLOWNIK.DAT recognises 1 2 3 4 writes 4"
    "$special|symbols: none;recipe: special_edition;ShowSpecialEdition: on;SpecialEditionText: C04CDBA7DBD4EA4C61232FFC5AD3A8D09DBE5C22482D"
)
for c in "${cases[@]}"; do
    IFS='|' read -r exe lines <<<"$c"
    if ! "$PATCHKIT" inspect "$exe" >"$work/out" 2>&1; then
        echo "FAILED: inspect refused $exe"; cat "$work/out"; failures=$((failures + 1)); continue
    fi
    IFS=';' read -ra wanted <<<"$lines"
    for line in "${wanted[@]}"; do
        grep -qF -- "$line" "$work/out" ||
            { echo "FAILED: $(basename "$exe") lacks '$line'"; failures=$((failures + 1)); }
    done
    echo "inspected $(basename "$exe")"
done

# Against the family description: the tree's own agrees; one that has since learnt release 5 of
# entry 35 shows that this installer is older than it.
root=$(cd "$(dirname "$0")/../../../../.." && pwd)
mkdir -p "$work/newer"
sed 's/^\(    sizes 1=1902114 2=2031617 3=2228224 4=2228224\)$/\1 5=2234116/' "$root/data/family.txt" >"$work/newer/family.txt"
if "$PATCHKIT" inspect --data "$root/data" "$default" >"$work/out" 2>&1 &&
    grep -qF "file 35 in $root/data/family.txt: the same" "$work/out"; then
    echo "agrees with data/family.txt"
else
    echo "FAILED: inspect --data data"; cat "$work/out"; failures=$((failures + 1))
fi
"$PATCHKIT" inspect --data "$work/newer" "$default" >"$work/out" 2>&1
status=$?
if [ $status = 1 ] && grep -qF "releases 1 2 3 4 5, writing 5 (2234116 bytes)" "$work/out"; then
    echo "differs from a description with release 5"
else
    echo "FAILED: inspect --data with release 5 (exit $status)"; cat "$work/out"; failures=$((failures + 1))
fi

head -c 70000 "$default" >"$work/cut.exe"
# file | what the refusal must say
refusals=(
    "$work/cut.exe|truncated"
    "$foreign|not an installer of this family"
    "$0|not a Windows executable"
)
for r in "${refusals[@]}"; do
    IFS='|' read -r file reason <<<"$r"
    "$PATCHKIT" inspect "$file" >"$work/out" 2>&1
    status=$?
    if [ $status = 1 ] && grep -qF "$reason" "$work/out"; then echo "refused $(basename "$file"): $reason"; else
        echo "FAILED: $(basename "$file") (exit $status)"; cat "$work/out"; failures=$((failures + 1))
    fi
done
[ $failures = 0 ]
