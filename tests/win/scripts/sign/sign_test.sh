#!/usr/bin/env bash
# sign_test.sh INSTALLER: signs a copy with a throwaway certificate and checks the result.
set -u
root=$(cd "$(dirname "$0")/../../../.." && pwd)
exe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/signtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # description, then the command that must succeed
    local what=$1; shift
    if "$@" >"$work/out" 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; cat "$work/out"; failures=$((failures + 1)); fi
}
refused() {  # description, expected text in the output, then the command that must fail
    local what=$1 text=$2; shift 2
    if "$@" >"$work/out" 2>&1; then echo "FAILED: $what (it succeeded)"; failures=$((failures + 1))
    elif ! grep -q "$text" "$work/out"; then echo "FAILED: $what (no '$text')"; cat "$work/out"; failures=$((failures + 1))
    else echo "ok: $what"; fi
}

cp "$exe" "$work/update.exe"
for name in cert other; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Mirvel test signing $name" \
        -addext extendedKeyUsage=codeSigning -keyout "$work/$name.key" -out "$work/$name.pem" 2>/dev/null
done
before=$(sha256sum <"$work/update.exe")

check "signs" bash "$root/scripts/sign-installer.sh" --cert "$work/cert.pem" --key "$work/cert.key" \
    --out "$work/signed/update.exe" "$work/update.exe"
check "the signature verifies" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/update.exe"
check "the unsigned installer is left as it was" test "$before" = "$(sha256sum <"$work/update.exe")"
check "the signed installer is the same installer to inspect" \
    diff <("$PATCHKIT" inspect "$work/update.exe" | grep -v -e '^installer:' -e '^size:') \
    <("$PATCHKIT" inspect "$work/signed/update.exe" | grep -v -e '^installer:' -e '^size:')

# One byte of the signed file changed (in its pieces, far from the headers): the signature no longer holds.
cp "$work/signed/update.exe" "$work/tampered.exe"
printf '\x5a' | dd of="$work/tampered.exe" bs=1 seek=$(( $(stat -c %s "$work/tampered.exe") / 2 )) conv=notrunc 2>/dev/null
refused "a changed byte breaks the signature" "" osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.exe"
refused "a key that is not the certificate's is refused" "could not sign" \
    bash "$root/scripts/sign-installer.sh" --cert "$work/cert.pem" --key "$work/other.key" \
    --out "$work/wrong/update.exe" "$work/update.exe"
check "nothing is left behind by a refused signing" test ! -e "$work/wrong/update.exe"
refused "signing over the input is refused" "must differ" \
    bash "$root/scripts/sign-installer.sh" --cert "$work/cert.pem" --key "$work/cert.key" \
    --out "$work/update.exe" "$work/update.exe"

check "the signed installer runs under Wine and updates an older release" \
    bash "$root/scripts/verify-installer.sh" --archive "$ARCHIVE" --tools "$TOOLS" --case 'older 35:3' \
    "$work/signed/update.exe"
cat "$work/out"
[ $failures = 0 ]
