// What the installer executable carries besides its code: version, icon and manifest.
#include <gtest/gtest.h>

#include <string>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"

namespace {

using test_support::WindowsPathFromEnv;

// Loads the file as a data file so its resources can be read without running its code; the handle
// is null when loading fails. Copying is deleted so FreeLibrary runs once for each load.
struct Module {
    explicit Module(const std::wstring& path)
        : handle(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() {
        if (handle) FreeLibrary(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE handle;
};

// Returns the named string from the version block, or an empty string when any of the three
// version calls fails, so a failure shows up as a mismatch in the caller's comparison.
std::wstring VersionString(const std::wstring& exe, const wchar_t* name) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (!size) return {};
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) return {};
    wchar_t* value = nullptr;
    UINT length = 0;
    std::wstring path = std::wstring(L"\\StringFileInfo\\041504E2\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return {};
    // value points into block, so it is copied into the returned string before block is freed.
    return value;
}

TEST(InstallerResources, VersionFromTheReleaseNameIconAndManifest) {
    const std::wstring exe = WindowsPathFromEnv("WIZARD_INSTALLER");
    ASSERT_FALSE(exe.empty());
    std::wstring release;
    // Copies each byte of the release name into a wide character so it can be compared with the
    // UTF-16 version string.
    for (const char* p = EntryReleaseName(35); *p; ++p) release.push_back(static_cast<wchar_t>(*p));
    EXPECT_EQ(VersionString(exe, L"FileVersion"), release);
    EXPECT_EQ(VersionString(exe, L"OriginalFilename"), L"update.exe");

    Module module(exe);
    ASSERT_TRUE(module.handle);
    EXPECT_TRUE(FindResourceW(module.handle, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)));
    HRSRC manifest =
        FindResourceW(module.handle, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_MANIFEST));
    ASSERT_TRUE(manifest);
    // Resource data carries no terminator, so the string below takes its length from
    // SizeofResource rather than searching for a zero.
    const char* text = static_cast<const char*>(LockResource(LoadResource(module.handle, manifest)));
    std::string xml(text, SizeofResource(module.handle, manifest));
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(xml.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(xml.find("PerMonitorV2"), std::string::npos);
}

}  // namespace
