// The Windows probe behind OnlyAdministratorsCanChange: the owner and DACL of the program's folder and
// of the program, read through a handle whose final path must be the path asked about (a link on the
// way would make the rights of one place stand for another).
//
// Under Wine the rights are not stored: a security descriptor read back is made from the Unix mode
// bits (the owner is the account the prefix runs as, which Wine makes an administrator; group and
// others become ACEs of their own). So Wine can show the decision for a folder that others may or may
// not write into by its mode, and a link on the way; the ACEs of real NTFS folders (Users may add
// files, Authenticated Users may modify, inherit-only entries) are shown by the portable decision's
// tests.
#include "host/shortcut_trust.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "engine/file_layer.h"
#include "engine/final_path_win32.h"
#include "engine/temporary_file.h"

namespace {

// The installer's own account and whether its token is an administrator's.
struct Caller {
    std::vector<unsigned char> user;  // its SID
    bool administrator = false;
};

Caller CurrentCaller() {
    Caller caller;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
            caller.user.assign(static_cast<unsigned char*>(sid),
                               static_cast<unsigned char*>(sid) + GetLengthSid(sid));
        }
        CloseHandle(token);
    }
    unsigned char admins[SECURITY_MAX_SID_SIZE];
    DWORD adminsSize = sizeof admins;
    BOOL member = FALSE;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize) &&
        CheckTokenMembership(nullptr, admins, &member))
        caller.administrator = member != FALSE;
    return caller;
}

bool IsTrustedInstaller(PSID sid) {
    PSID trustedInstaller = nullptr;
    if (!ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                &trustedInstaller))
        return false;
    const bool same = EqualSid(sid, trustedInstaller) != FALSE;
    LocalFree(trustedInstaller);
    return same;
}

Trustee TrusteeOf(PSID sid, const Caller& caller) {
    if (sid == nullptr || !IsValidSid(sid)) return Trustee::Other;
    struct Known {
        WELL_KNOWN_SID_TYPE type;
        Trustee who;
    };
    static constexpr Known kKnown[] = {
        {WinBuiltinAdministratorsSid, Trustee::Administrators},
        {WinLocalSystemSid, Trustee::System},
        {WinCreatorOwnerSid, Trustee::CreatorOwner},
        {WinWorldSid, Trustee::Everyone},
        {WinBuiltinUsersSid, Trustee::Users},
        {WinAuthenticatedUserSid, Trustee::AuthenticatedUsers},
        {WinInteractiveSid, Trustee::Interactive},
    };
    for (const Known& known : kKnown)
        if (IsWellKnownSid(sid, known.type)) return known.who;
    if (IsTrustedInstaller(sid)) return Trustee::TrustedInstaller;
    if (!caller.user.empty() && EqualSid(sid, const_cast<unsigned char*>(caller.user.data())))
        return Trustee::CurrentUser;
    return Trustee::Other;
}

// The owner and DACL of `path`, opened so that links are followed and then checked to lead nowhere
// else; nullopt when it cannot be opened or read, or when it is not where its name says.
std::optional<ObjectSecurity> SecurityOf(const std::string& path, const Caller& caller) {
    const std::optional<std::wstring> full = files::FullWidePath(path);
    if (!full) return std::nullopt;
    const files::File file(reinterpret_cast<std::intptr_t>(
        CreateFileW(full->c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
    const HANDLE h = reinterpret_cast<HANDLE>(file.native());
    if (!file.IsOpen() || !files::HandleIsAt(h, *full)) return std::nullopt;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                        nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return std::nullopt;
    std::unique_ptr<void, decltype(&LocalFree)> release(descriptor, &LocalFree);
    ObjectSecurity security;
    if (owner != nullptr) security.owner = TrusteeOf(owner, caller);
    security.hasDacl = dacl != nullptr;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        if (!GetAce(dacl, i, &raw)) return std::nullopt;
        const auto* header = static_cast<const ACE_HEADER*>(raw);
        AccessEntry entry;
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
            const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
            entry.allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
            entry.mask = ace->Mask;
            entry.who = TrusteeOf(const_cast<DWORD*>(&ace->SidStart), caller);
        } else {
            // An entry of another kind (object, callback, ...) is not read: it counts as anyone's every
            // right, so that it can only make the answer "no".
            entry.mask = 0xFFFFFFFFu;
        }
        security.dacl.push_back(entry);
    }
    return security;
}

}  // namespace

bool OnlyAdministratorsCanChange(const std::string& target) {
    std::string folder = DirectoryPart(target);
    if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.empty()) return false;
    const Caller caller = CurrentCaller();
    const std::optional<ObjectSecurity> folderSecurity = SecurityOf(folder, caller);
    if (!folderSecurity || !OnlyAdministratorsWrite(*folderSecurity, caller.administrator)) return false;
    // The program itself, when it is there: a program others may rewrite is theirs to choose.
    const std::optional<std::wstring> full = files::FullWidePath(target);
    if (!full || GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    const std::optional<ObjectSecurity> fileSecurity = SecurityOf(target, caller);
    return fileSecurity && OnlyAdministratorsWrite(*fileSecurity, caller.administrator);
}
