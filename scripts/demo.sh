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
source "$root/cmake/wine-session.sh"

wine_session_env "${DEMO_LOCALE:-}"
mkdir -p "$demo"
rm -rf "$shots"
mkdir -p "$shots"

trap wine_session_end EXIT
user_display=${DISPLAY:-}
# Every Wine process of the prefix must see the same display, the first one (which makes it) included.
if [ -z "$user_display" ]; then wine_session_display "$demo/display" 1024x768x24; fi
echo "== a fresh Wine prefix: $prefix"
wine_session_prefix "$prefix"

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
