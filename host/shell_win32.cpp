#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "host/com_ptr_win32.h"
#include "host/registry.h"
#include "host/shell.h"
#include "host/system_code_page.h"

namespace {

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

std::string SpecialFolderPath(int csidl) {
    char buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE)) return {};
    std::string path(buffer);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string ProgramsMenuFolder(bool allUsers) {
    std::string folder;
    if (allUsers)
        folder = ReadRegistryString(RegistryRoot::LocalMachine, kShellFoldersKey, "Common Programs")
                     .value_or(std::string());
    if (folder.empty())
        folder = ReadRegistryString(RegistryRoot::CurrentUser, kShellFoldersKey, "Programs")
                     .value_or(std::string());
    return folder;
}

bool CreateShortcut(const std::string& target, const std::string& shortcutFile,
                    const std::string& description) {
    ComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IShellLinkA, link.Put())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.Put()))) return false;
    const std::wstring widePath = WideFromSystemCodePage(shortcutFile);
    if (widePath.empty()) return false;

    // A link the shell would not take whole is not saved at all: a link without its target would
    // pass for a made one. A target longer than a path may be is dropped by some shells with a
    // success code, so what the link holds is read back.
    if (FAILED(link->SetPath(target.c_str())) ||
        FAILED(link->SetWorkingDirectory(ShortcutWorkingDirectory(target).c_str())) ||
        FAILED(link->SetDescription(description.c_str())))
        return false;
    char stored[MAX_PATH + 1] = {};
    if (link->GetPath(stored, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK || stored[0] == '\0') return false;
    const bool existed = GetFileAttributesA(shortcutFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (SUCCEEDED(file->Save(widePath.c_str(), FALSE))) return true;
    // A save cut short may leave part of a file; one that was there before is not ours to delete.
    if (!existed) DeleteFileA(shortcutFile.c_str());
    return false;
}
