#!/usr/bin/env bash
# The main job: builds everything, makes a sample installation of product 12 with an older release
# of its dictionary (catalogue entry 35) in a fresh Wine prefix, and runs the installer on it.
#  - With a display ($DISPLAY set) the installer opens there: press "Uaktualnij" (Update), then
#    "Zakończ" (Finish).
#  - Without one it runs on a virtual display (Xvfb) and wizarddemo presses Update itself, prints
#    the window's log and closing text, and saves screenshots.
# Either way the script then checks that the file on disk is the current release.
#   BUILD_DIR    build folder (default: build)
#   DEMO_LOCALE  locale of the run, e.g. de_DE.UTF-8 for a German window (default C.UTF-8)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"

demo=$build/demo
prefix=$demo/prefix
shots=$demo/screenshots
patchkit=$build/native/tools/patchkit/patchkit
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

export WINEARCH=win32 WINEDEBUG=-all WINEPREFIX=$prefix LC_ALL=${DEMO_LOCALE:-C.UTF-8}
mkdir -p "$demo"
rm -rf "$shots"
mkdir -p "$shots"

xvfb=
cleanup() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT
user_display=${DISPLAY:-}
if [ -z "$user_display" ]; then
    # Every Wine process of the prefix must see the same display, the first one included.
    rm -f "$demo/display"
    exec 3>"$demo/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 1 200); do [ -s "$demo/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$demo/display")"
fi
echo "== a fresh Wine prefix: $prefix"
bash "$root/cmake/wine-prefix.sh" "$prefix"

install_dir='C:\Program Files\Mirvel\Slownik Niemiecko-Polski'
file="$prefix/drive_c/Program Files/Mirvel/Slownik Niemiecko-Polski/SLOWNIK.DAT"
echo "== the sample setup installs release 2 of entry 35 and records the directory in the registry"
wine "$build/win/tools/samplesetup/samplesetup.exe" --app-id 12 --dir "$install_dir" --entry 35:2 \
    --family "$(winpath "$build/native/family")" </dev/null 2>/dev/null | tr -d '\r'
echo "before: $("$patchkit" identify --data "$root/data" 35 "$file")"

installer=$(winpath "$build/win/app/update.exe")
if [ -n "$user_display" ]; then
    # A window manager on the user's display manages the window (moves it, gives it a frame).
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d Y /f </dev/null >/dev/null 2>&1
    echo "== the installer is open on display $DISPLAY: press \"Uaktualnij\" (Update), then \"Zakończ\" (Finish)"
    wine "$installer" </dev/null >/dev/null 2>&1
else
    echo "== no display: the installer runs on a virtual one and wizarddemo presses Update"
    WIZARD_SHOTS_DIR=$shots wine "$build/win/tools/wizarddemo/wizarddemo.exe" "$installer" </dev/null \
        2>"$demo/wine.log" | tr -d '\r' || true
    grep -v -e fixme: -e 'Read access denied' "$demo/wine.log" >&2 || true
fi

after=$("$patchkit" identify --data "$root/data" 35 "$file")
echo "after:  $after"
case "$after" in
    *"(current)") echo "== the installation is up to date" ;;
    *) echo "== the file is not the current release" >&2; exit 1 ;;
esac
