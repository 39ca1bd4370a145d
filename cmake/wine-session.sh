# Sourced (never run) by every script that runs Windows programs under Wine: cmake/wine-run.sh,
# scripts/crash-test.sh, scripts/verify-installer.sh and scripts/demo.sh. One way to set Wine's
# environment, copy the prepared prefix, start a display of one's own and end both again.
#   wine_session_env [LOCALE]       exports WINEARCH=win32, WINEDEBUG (default -all) and LC_ALL
#                                   (LOCALE, default C.UTF-8)
#   wine_session_base PREPARED NEW  prints PREPARED when it is a prepared prefix, else prepares one at
#                                   NEW (cmake/wine-prefix.sh, 7-11 s) and prints NEW
#   wine_session_prefix DEST [BASE] makes DEST a fresh copy of the prepared prefix BASE (about 1 s),
#                                   or a new prefix without BASE, and exports WINEPREFIX=DEST; a
#                                   server still running in an earlier DEST is ended first
#   wine_session_display FILE [SCREEN]  starts Xvfb on a free display (it writes the number into
#                                   FILE), waits for it and exports DISPLAY; 1 when it never starts
#   wine_session_end                ends the server of the prefix made here and the display started
#                                   here (never those of a WINEPREFIX inherited); safe to call twice
#                                   and under `set -e`
#   winpath PATH                    a Unix path as Windows programs see it (Wine's Z: drive)
# Wine's background server inherits whatever it is started with: every call here gives it /dev/null,
# so no pipe of the caller (CTest's, say) stays open behind it.

wine_session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_session_xvfb= wine_session_wineprefix=

wine_session_env() {
    export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} LC_ALL=${1:-C.UTF-8}
}

wine_session_base() {
    if [ -d "$1/drive_c" ]; then
        printf '%s\n' "$1"
    else
        bash "$wine_session_dir/wine-prefix.sh" "$2" </dev/null >/dev/null || return 1
        printf '%s\n' "$2"
    fi
}

wine_session_prefix() {
    local dest=$1 base=${2:-}
    if [ -d "$dest" ]; then
        WINEPREFIX=$dest wineserver -k </dev/null >/dev/null 2>&1 || true
        rm -rf "$dest"
    fi
    export WINEPREFIX=$dest
    wine_session_wineprefix=$dest
    if [ -n "$base" ]; then
        cp -a "$base" "$dest"
        # The file where the base's server noted its scratch folder; the copy's server makes its own.
        rm -f "$dest/wineserver"
    else
        bash "$wine_session_dir/wine-prefix.sh" "$dest" </dev/null >/dev/null
    fi
}

wine_session_display() {
    local file=$1 screen=${2:-1280x1024x24}
    rm -f "$file"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$file" </dev/null >/dev/null 2>&1 &
    wine_session_xvfb=$!
    local _
    for _ in $(seq 1 200); do [ -s "$file" ] && break; sleep 0.05; done
    [ -s "$file" ] || { echo "Xvfb did not start a display" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$file")"
}

wine_session_end() {
    if [ -n "$wine_session_wineprefix" ]; then
        WINEPREFIX=$wine_session_wineprefix wineserver -k </dev/null >/dev/null 2>&1 || true
    fi
    if [ -n "$wine_session_xvfb" ]; then
        kill "$wine_session_xvfb" 2>/dev/null || true
        wait "$wine_session_xvfb" 2>/dev/null || true
        wine_session_xvfb=
    fi
}

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
