#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "engine/file_layer.h"
#include "engine/temporary_file.h"
#include "engine/utf8_win32.h"
#include "host/com_ptr_win32.h"
#include "host/registry.h"
#include "host/shell.h"
#include "host/system_code_page.h"

namespace {

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

std::string SpecialFolderPath(int csidl) {
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return {};
    std::string path = utf8::FromWide(buffer).value_or(std::string());
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string ProgramsMenuFolder(bool allUsers) {
    std::string folder;
    if (allUsers)
        folder = ReadRegistryUtf8(RegistryRoot::LocalMachine, kShellFoldersKey, "Common Programs")
                     .value_or(std::string());
    if (folder.empty())
        folder =
            ReadRegistryUtf8(RegistryRoot::CurrentUser, kShellFoldersKey, "Programs").value_or(std::string());
    return folder;
}

std::string SetupShellName(std::string_view bytes) { return Utf8FromSystemCodePage(bytes); }

bool CreateFolder(const std::string& path) {
    const std::optional<std::wstring> wide = utf8::ToWide(path);
    return wide && !wide->empty() && CreateDirectoryW(wide->c_str(), nullptr);
}

bool CreateShortcut(const std::string& target, const std::string& shortcutFile,
                    const std::string& description) {
    const std::optional<std::wstring> wideTarget = utf8::ToWide(target),
                                      wideDirectory = utf8::ToWide(ShortcutWorkingDirectory(target)),
                                      wideDescription = utf8::ToWide(description);
    if (!wideTarget || wideTarget->empty() || !wideDirectory || !wideDescription) return false;
    // The link is saved under a fresh name nobody can guess and then renamed over the shortcut's name
    // without following whatever that name is: a link planted there by someone who may write into the
    // folder is replaced itself, and its target is never written.
    const std::string saved = TemporaryNameBeside(shortcutFile);
    const std::optional<std::wstring> wideSaved = utf8::ToWide(saved);
    if (!wideSaved) return false;

    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IShellLinkW, link.Put())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.Put()))) return false;

    // A link the shell would not take whole is not saved at all: a link without its target would
    // pass for a made one. A target longer than a path may be is dropped by some shells with a
    // success code, so what the link holds is read back.
    if (FAILED(link->SetPath(wideTarget->c_str())) ||
        FAILED(link->SetWorkingDirectory(wideDirectory->c_str())) ||
        FAILED(link->SetDescription(wideDescription->c_str())))
        return false;
    wchar_t stored[MAX_PATH + 1] = {};
    if (link->GetPath(stored, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK || stored[0] == L'\0') return false;
    if (SUCCEEDED(file->Save(wideSaved->c_str(), FALSE))) {
        file.Reset();
        link.Reset();
        return files::RenamePlainOver(saved, shortcutFile);
    }
    // A save cut short may leave part of its file.
    files::RemovePlainFile(saved);
    return false;
}
