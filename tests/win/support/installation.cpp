/*
 * Starts the sample setup and checks what it left behind, for the end-to-end tests. SampleSetup
 * passes the AppId and the family folder from the environment to RunProgram, which waits for the
 * exit code. FamilyFile, ReadBytes, SameBytes, Exists and Corrupt let a test compare or damage
 * installed files against a release. RemoveTree and ForgetInstallation clear the installation's
 * folder and its registry record between tests, and CarriesPieces looks inside an installer
 * without running it.
 */
#include "win/support/installation.h"

#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "host/product_keys.h"

namespace test_support {

int RunProgram(const std::wstring& exe, const std::wstring& arguments, DWORD timeoutMs) {
    // The executable is quoted so that a path with spaces stays the first argument; CreateProcessW
    // may write into the command line, hence the mutable buffer.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return -1;
    }
    // Stays -1 when the wait ends by timeout or failure, so such a run and a refused start give
    // the same result.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

int SampleSetup(const std::wstring& arguments) {
    return RunProgram(WindowsPathFromEnv("WIZARD_SAMPLESETUP"),
                      L"--app-id 12 --family \"" + WindowsPathFromEnv("WIZARD_FAMILY") + L"\" " + arguments);
}

// The result is ignored, so a hive that has no key is not an error.
void ForgetInstallation() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, ProductKeyPath(12));
}

std::wstring FamilyFile(int entry, int release) {
    // 16 characters hold the folder part: entry 3, release 7 gives "\03\07\", 7 characters plus
    // the null.
    wchar_t folder[16];
    swprintf(folder, 16, L"\\%02d\\%02d\\", entry, release);
    return WindowsPathFromEnv("WIZARD_FAMILY") + folder + Widen(EntryFileName(entry));
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Cleared only once the file is open, so a failed open leaves `bytes` as it was.
    bytes.clear();
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    // The loop stops on a read error (ok false) or at end of file (got 0 with ok true).
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return ok;
}

bool SameBytes(const std::wstring& a, const std::wstring& b) {
    std::string x, y;
    // Short-circuit evaluation makes a missing file compare unequal, even when both are missing.
    return ReadBytes(a, x) && ReadBytes(b, y) && x == y;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Corrupt(const std::wstring& path) {
    // Share mode 0 makes the open fail while another process has the file open.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    LARGE_INTEGER middle;
    // The byte at half the size: a 10-byte file has offset 5 changed. For an empty file the read
    // gets 0 bytes, so ok is false and nothing is written.
    middle.QuadPart = size.QuadPart / 2;
    unsigned char byte = 0;
    DWORD done = 0;
    bool ok = SetFilePointerEx(file, middle, nullptr, FILE_BEGIN) &&
              ReadFile(file, &byte, 1, &done, nullptr) && done == 1;
    // XOR with a nonzero value always changes the byte.
    byte = static_cast<unsigned char>(byte ^ 0x5A);
    ok = ok && SetFilePointerEx(file, middle, nullptr, FILE_BEGIN) &&
         WriteFile(file, &byte, 1, &done, nullptr);
    CloseHandle(file);
    return ok;
}

void RemoveTree(const std::wstring& dir) {
    // pFrom takes a list ended by two nulls; the appended L'\0' and the string's own terminator
    // make both.
    std::wstring from = dir + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

std::wstring Widen(const std::string& text) {
    std::wstring out;
    // Each byte becomes the code point of the same value, so only ASCII text keeps its meaning.
    for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace test_support

namespace test_support {

bool CarriesPieces(const std::wstring& installer, int entry) {
    // Loaded as a data file, so none of the installer's code runs; the first piece's resource is
    // the sign that it carries the entry.
    HMODULE module = LoadLibraryExW(installer.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    bool found =
        FindResourceA(module, EntryPieceName(entry, 1), reinterpret_cast<LPCSTR>(RT_RCDATA)) != nullptr;
    FreeLibrary(module);
    return found;
}

}  // namespace test_support
