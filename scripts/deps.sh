#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Safe to run again.
set -eu
need=(cmake g++ make clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
      g++-mingw-w64-i686 wine wine32:i386 xvfb xdotool imagemagick fonts-liberation fonts-wine locales
      clang-format gzip osslsigncode openssl jq)
missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Locales the Wine tests run under.
for l in de_DE pl_PL fr_FR it_IT es_ES ru_RU en_US; do
    locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$" || localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
