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

    link->SetPath(target.c_str());
    link->SetWorkingDirectory(ShortcutWorkingDirectory(target).c_str());
    link->SetDescription(description.c_str());
    return SUCCEEDED(file->Save(widePath.c_str(), FALSE));
}
