// samplesetup: what the sample family's own setup does, for tests and demonstrations (kUsage).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/utf8_win32.h"
#include "host/product_keys.h"
#include "host/registry_key_win32.h"
#include "host/system_code_page.h"
#include "host/tkod.h"
#include "host/word_folders.h"
#include "tools/samplesetup/options.h"

namespace {

// Catalogue entries whose files go into Word's start-up folders instead of the installation
// directory.
constexpr int kWordAddInEntries[] = {29, 30};

// Prints the reason and returns false, so that a failing step can end with return Failed(...).
bool Failed(const std::string& what) {
    std::fprintf(stderr, "samplesetup: %s\n", what.c_str());
    return false;
}

std::string ErrorText(DWORD code) { return "error " + std::to_string(code); }

std::vector<RegistryRoot> Roots(Hives hives) {
    switch (hives) {
        case Hives::CurrentUser: return {RegistryRoot::CurrentUser};
        case Hives::LocalMachine: return {RegistryRoot::LocalMachine};
        // Both writes below HKCU first, then HKLM.
        case Hives::Both: return {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine};
    }
    return {};
}

const char* RootName(RegistryRoot root) { return root == RegistryRoot::CurrentUser ? "HKCU" : "HKLM"; }

// Writes one value through the 8-bit interface: the bytes of a scrambled name and string go to the
// registry as they are (`reg add` would best-fit them).
bool WriteValue(RegistryRoot root, const std::string& keyPath, const std::string& name, DWORD type,
                const std::string& data) {
    HKEY opened = nullptr;
    LONG status =
        RegCreateKeyExA(RootKey(root), keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS)
        return Failed(std::string("cannot create ") + RootName(root) + "\\" + keyPath + ": " +
                      ErrorText(status));
    RegistryKey key(opened);
    status = RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>(data.size() + (type == REG_SZ ? 1 : 0)));
    if (status != ERROR_SUCCESS)
        return Failed(std::string("cannot write a value in ") + RootName(root) + "\\" + keyPath + ": " +
                      ErrorText(status));
    return true;
}

bool RecordInstallDir(const SetupOptions& o) {
    // The family's setup records the folder through the 8-bit calls, in the system's code page; one it
    // cannot name there it cannot record.
    bool exact = true;
    // UTF-8 to wide to the system code page; exact is cleared when a character has no mapping
    // there, and a directory that fails to convert to wide ends up empty, which is refused too.
    const std::string dir = SystemCodePageFromWide(utf8::ToWide(o.dir).value_or(std::wstring()), exact);
    if (!exact || dir.empty()) return Failed("the system's code page has no name for the directory " + o.dir);
    // AppId -1 takes the legacy key below HKLM with the unscrambled name; ParseOptions already
    // refuses any other --hive for it, and the scheme choice is ignored.
    if (o.appId == -1) {
        if (o.newScheme) std::printf("AppId -1 has no scheme marker: --scheme has no effect\n");
        if (!WriteValue(RegistryRoot::LocalMachine, LegacyProductKeyPath(), kInstallDirValue, REG_SZ, dir))
            return false;
        std::printf("registry HKLM\\%s: %s = %s (plain)\n", LegacyProductKeyPath(), kInstallDirValue,
                    o.dir.c_str());
        return true;
    }
    const std::string key = ProductKeyPath(o.appId);
    const Hives hives = o.hives.value_or(Hives::CurrentUser);
    // The marker goes in before the directory value, below --marker-hive or else the same hives as
    // the value.
    if (o.newScheme) {
        const std::string marker = SchemeMarkerValueName(o.appId);
        const std::string one("\x01\0\0\0", 4);
        for (RegistryRoot root : Roots(o.markerHives.value_or(hives))) {
            if (!WriteValue(root, key, marker, REG_DWORD, one)) return false;
            std::printf("registry %s\\%s: scheme marker\n", RootName(root), key.c_str());
        }
    }
    const std::string name = InstallDirValueName(o.appId, o.newScheme);
    // The code-page bytes are scrambled per AppId and scheme; the messages below print the UTF-8
    // --dir instead.
    const std::string value = TKod::Encode(dir, o.appId, o.newScheme, kRegistryMode);
    for (RegistryRoot root : Roots(hives)) {
        if (!WriteValue(root, key, name, REG_SZ, value)) return false;
        std::printf("registry %s\\%s: %s = %s (scrambled, %s scheme)\n", RootName(root), key.c_str(),
                    kInstallDirValue, o.dir.c_str(), o.newScheme ? "new" : "old");
    }
    return true;
}

// Paths are UTF-8 here and go to the file system through the wide calls, so that a folder is the one
// its name says (Word's start-up folder of a profile named in any script).
std::wstring W(const std::string& path) { return utf8::ToWide(path).value_or(std::wstring()); }

bool CreateDirectories(const std::string& dir) {
    std::string path = dir;
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    // Anything already at the path, file or folder, counts as done; the recursion ends there, e.g.
    // at C: for C:\A\B.
    if (path.empty() || GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    std::size_t slash = path.find_last_of("\\/");
    // Parents are created before the child, deepest last.
    if (slash != std::string::npos && !CreateDirectories(path.substr(0, slash))) return false;
    // ERROR_ALREADY_EXISTS is accepted, since the folder may appear between the check and the
    // create.
    if (!CreateDirectoryW(W(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Failed("cannot create the directory " + path + ": " + ErrorText(GetLastError()));
    return true;
}

std::string Joined(std::string dir, const std::string& name) {
    // Adds a backslash unless dir already ends in a separator; an empty dir gives the name alone.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir + name;
}

std::string TwoDigits(int n) {
    char text[16];
    // Zero padded: 5 gives 05, so entry 35 release 2 below family F is read from F\35\02.
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The release folder holds the entry's file of that release; every file in it is copied.
bool InstallRelease(const SetupOptions& o, const EntryChoice& e, const std::vector<std::string>& targets) {
    // The entry's own release wins; 0 falls back to --release, and ParseOptions ensures one of
    // them is set.
    const int release = e.release != 0 ? e.release : o.release;
    const std::string source = Joined(Joined(o.family, TwoDigits(e.entry)), TwoDigits(release));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(W(Joined(source, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Failed("no release folder " + source);
    std::vector<std::string> files;
    do {
        // Directories, including the . and .. entries, are skipped: only files directly in the
        // release folder are copied.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(utf8::FromWide(found.cFileName).value_or(std::string()));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (files.empty()) return Failed("the release folder " + source + " holds no file");

    for (const std::string& target : targets) {
        if (!CreateDirectories(target)) return false;
        for (const std::string& file : files) {
            // FALSE lets the copy overwrite a file of the same name in the target.
            if (!CopyFileW(W(Joined(source, file)).c_str(), W(Joined(target, file)).c_str(), FALSE))
                return Failed("cannot copy " + Joined(source, file) + " to " + target + ": " +
                              ErrorText(GetLastError()));
            std::printf("file %s (entry %d release %d)\n", Joined(target, file).c_str(), e.entry, release);
        }
    }
    return true;
}

std::vector<std::string> WordFolders(const SetupOptions& o) {
    // Folders given with --word-folder replace the machine's list entirely.
    if (!o.wordFolders.empty()) return o.wordFolders;
    std::vector<std::string> folders;
    for (const std::string& line : FindWordStartupFolders())
        folders.push_back(line.substr(line.find('=') + 1));
    return folders;
}

// Entries are installed in command-line order and the first failure stops the run; the directory
// is recorded only after every file is in place, and not at all with --no-registry.
bool Install(const SetupOptions& o) {
    for (const EntryChoice& e : o.entries) {
        bool wordAddIn = e.entry == kWordAddInEntries[0] || e.entry == kWordAddInEntries[1];
        std::vector<std::string> targets = wordAddIn ? WordFolders(o) : std::vector<std::string>{o.dir};
        if (targets.empty()) return Failed("no Word start-up folder for entry " + std::to_string(e.entry));
        if (!InstallRelease(o, e, targets)) return false;
    }
    return !o.writeRegistry || RecordInstallDir(o);
}

// The arguments as UTF-8, whatever the code page: from the wide command line.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Starts at 1 to skip the program's own path; an argument that does not convert becomes an
    // empty string.
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(utf8::FromWide(wide[i]).value_or(std::string()));
    LocalFree(wide);
    return args;
}

}  // namespace

int main() {
    const std::vector<std::string> args = Arguments();
    // Help is recognised only as the first argument; no arguments at all print the usage to stderr
    // with exit code 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    ParsedOptions parsed = ParseOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "samplesetup: %s (samplesetup --help tells more)\n", parsed.error.c_str());
        return 2;
    }
    return Install(*parsed.options) ? 0 : 1;
}
