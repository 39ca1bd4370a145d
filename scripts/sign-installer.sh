#!/usr/bin/env bash
# Authenticode-signs a built installer with osslsigncode (SHA-256), then checks the signature.
# Signing is the last step: the build strips the installer at link and nothing rewrites the file
# afterwards, so the signature covers exactly what ships.
#   scripts/sign-installer.sh --cert CERT --key KEY [--out SIGNED] [--name TEXT] [--timestamp URL] EXE
#     CERT, KEY   the code-signing certificate (PEM or DER; a chain file may follow the certificate)
#                 and its private key (PEM or DER; KEY_PASSWORD in the environment when encrypted)
#     --out       where the signed file goes (default: signed/<name of EXE> beside EXE)
#     --name      the description shown in Windows' prompt (default "Uaktualnienie - Update")
#     --timestamp a timestamping server, so the signature outlives the certificate
set -eu
usage="usage: scripts/sign-installer.sh --cert CERT --key KEY [--out SIGNED] [--name TEXT] [--timestamp URL] EXE"
cert= key= out= name="Uaktualnienie - Update" timestamp= exe=
while [ $# -gt 0 ]; do
    case "$1" in
        --cert) cert=${2:?$usage}; shift 2 ;;
        --key) key=${2:?$usage}; shift 2 ;;
        --out) out=${2:?$usage}; shift 2 ;;
        --name) name=${2:?$usage}; shift 2 ;;
        --timestamp) timestamp=${2:?$usage}; shift 2 ;;
        -h|--help) echo "$usage"; exit 0 ;;
        -*) echo "$usage" >&2; exit 2 ;;
        *) [ -z "$exe" ] || { echo "$usage" >&2; exit 2; }; exe=$1; shift ;;
    esac
done
[ -n "$cert" ] && [ -n "$key" ] && [ -n "$exe" ] || { echo "$usage" >&2; exit 2; }
fail() { echo "sign-installer: $*" >&2; exit 1; }
command -v osslsigncode >/dev/null || fail "osslsigncode is missing: bash scripts/deps.sh (Debian package osslsigncode)"
for f in "$exe" "$cert" "$key"; do [ -f "$f" ] || fail "no file $f"; done
[ -n "$out" ] || out=$(dirname "$exe")/signed/$(basename "$exe")
[ "$(realpath -m "$out")" != "$(realpath "$exe")" ] || fail "--out must differ from the installer: the signed copy is a new file"
mkdir -p "$(dirname "$out")"
rm -f "$out"

args=(sign -certs "$cert" -key "$key" -h sha256 -n "$name" -in "$exe" -out "$out")
[ -n "${KEY_PASSWORD:-}" ] && args+=(-pass "$KEY_PASSWORD")
[ -n "$timestamp" ] && args+=(-ts "$timestamp")
if ! osslsigncode "${args[@]}" >"$out.log" 2>&1; then
    cat "$out.log" >&2
    rm -f "$out" "$out.log"
    fail "osslsigncode could not sign $exe (above): is KEY the private key of CERT?"
fi
rm -f "$out.log"
# A self-signed or private certificate is its own trust anchor here; a bought one verifies against the
# system's store as well.
if ! osslsigncode verify -CAfile "$cert" -in "$out" >"$out.verify" 2>&1; then
    cat "$out.verify" >&2
    rm -f "$out.verify"
    fail "the signature of $out does not verify (above)"
fi
rm -f "$out.verify"
echo "signed: $out ($(stat -c %s "$out") bytes)"
