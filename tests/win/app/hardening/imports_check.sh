#!/usr/bin/env bash
# The installer imports only libraries that Windows always takes from System32 (known DLLs): any
# other import would be resolved before the start-up code can restrict the search path.
set -u
exe=$1
known="advapi32 comdlg32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32 imm32 rpcrt4"
fail=0
for dll in $(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}'); do
    base=${dll%.dll}
    if echo " $known " | grep -q " $base "; then
        echo "import $dll: a known DLL"
    else
        echo "FAILED: import $dll is not a known DLL"
        fail=1
    fi
done
exit $fail
