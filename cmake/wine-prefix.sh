#!/usr/bin/env bash
# Prepares the Wine prefix that every Windows test copies: 32-bit, no window manager stalls,
# Tahoma and Marlett installed, Arial answered by Liberation Sans (so both report their charsets).
set -eu
prefix=$1
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=C.UTF-8
[ -d "$prefix" ] && { wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"; }
mkdir -p "$(dirname "$prefix")"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f \
    </dev/null >/dev/null 2>&1
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf /usr/share/wine/fonts/marlett.ttf \
    "$prefix/drive_c/windows/Fonts/"
wineserver -w </dev/null >/dev/null 2>&1
echo "prepared $prefix"
