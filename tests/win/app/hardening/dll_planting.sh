#!/usr/bin/env bash
# DLL planting: copies of a marker DLL under the names of the libraries the installer (and the
# system on its behalf) would load sit beside the installer, and Wine is told to prefer them.
# The control program proves that such a plant is picked up here; the installer must load none.
# Run through wine-run.sh --shell: installer.exe planted.dll control.exe
set -u
installer=$1 planted=$2 control=$3
dir="$WINE_RUN_DIR/app"
mkdir -p "$dir"
cp "$installer" "$dir/update.exe"
cp "$control" "$dir/control.exe"
# The libraries that Windows does not take from System32 by rule (not known DLLs) and that a
# program like ours, or the system on its behalf, loads: the classic planting targets. Known DLLs
# (user32, ole32, shell32, imm32, ...) never come from the program's folder on Windows; under Wine
# they would, so planting them would test Wine's loader rather than the installer.
# version.dll is left out too: Wine's own user32 imports it (Windows' does not), so under Wine it is
# resolved for that system library before any code of ours runs.
names="uxtheme dwmapi comctl32 shfolder cryptbase propsys profapi userenv winmm msimg32 riched20
       textshaping windowscodecs apphelp wldp dbghelp secur32 sspicli netapi32 wtsapi32 ntmarta cryptsp"
overrides=""
for n in $names; do
    cp "$planted" "$dir/$n.dll"
    overrides="${overrides:+$overrides,}$n"
done
export WINEDLLOVERRIDES="$overrides=n,b"
fail=0

wine "$dir/control.exe" uxtheme.dll dwmapi.dll >/dev/null 2>&1
for n in uxtheme dwmapi; do
    if [ -e "$dir/planted-$n.dll.txt" ]; then
        echo "control: planted $n.dll is picked up when nothing keeps it out"
    else
        echo "control FAILED: planted $n.dll was not loaded, so this test would prove nothing"
        fail=1
    fi
done
rm -f "$dir"/planted-*.txt

# The installer shows its window and waits for the user: give it time to load all it loads.
timeout 10 wine "$dir/update.exe" >/dev/null 2>&1
found=$(ls "$dir" | grep '^planted-' || true)
if [ -n "$found" ]; then
    echo "FAILED: the installer loaded planted DLLs:"
    echo "$found"
    fail=1
else
    echo "installer: none of the $(echo $names | wc -w) planted DLLs was loaded"
fi
if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
