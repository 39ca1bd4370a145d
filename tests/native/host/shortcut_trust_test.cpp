// When a shortcut may go to all users: only when nobody but an administrator could change what it
// starts.
#include "host/shortcut_trust.h"

#include <gtest/gtest.h>

namespace {

// Each single right below is granted alone in a case, so the function must refuse any one of them
// and not only the combined masks.
constexpr std::uint32_t kReadExecute = 0x001200A9;  // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE
constexpr std::uint32_t kModify = 0x001301BF;       // what "Modify" grants on a folder
constexpr std::uint32_t kFullControl = 0x001F01FF;
constexpr std::uint32_t kAddFile = 0x00000002;
constexpr std::uint32_t kAddSubfolder = 0x00000004;
constexpr std::uint32_t kDeleteChild = 0x00000040;
constexpr std::uint32_t kWriteDac = 0x00040000;
constexpr std::uint32_t kWriteOwner = 0x00080000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericAll = 0x10000000;

// Allow sets the second field true and the third false. The cases below treat a false second field
// as a denied entry and a true third field as reaching only what is created inside. Allow
// therefore grants the mask on the folder itself.
AccessEntry Allow(Trustee who, std::uint32_t mask) { return {who, true, false, mask}; }

// What "C:\Program Files\<product>" holds on a default installation.
ObjectSecurity ProgramFiles() {
    // This is the baseline the first case expects to pass: TrustedInstaller owns the folder, write
    // rights belong only to TrustedInstaller, System and Administrators, and Users may only read
    // and execute. The last two entries have the third field set. Because this baseline still
    // expects true, Users' GENERIC_WRITE there must not count as write access on the folder.
    return {Trustee::TrustedInstaller,
            true,
            {Allow(Trustee::TrustedInstaller, kFullControl),
             Allow(Trustee::System, kModify),
             Allow(Trustee::Administrators, kModify),
             Allow(Trustee::Users, kReadExecute),
             {Trustee::CreatorOwner, true, true, kGenericAll},
             {Trustee::Users, true, true, kGenericWrite}}};
}

// With takes the security by value, so each case appends to its own copy and ProgramFiles() stays
// the untouched baseline.
ObjectSecurity With(ObjectSecurity security, AccessEntry entry) {
    security.dacl.push_back(entry);
    return security;
}

TEST(ShortcutTrust, OnlyFoldersThatAdministratorsAloneMayChange) {
    // Each of these four variants changes only the owner or the DACL. ownedByUser serves two cases
    // that differ only in the administrator flag.
    ObjectSecurity ownedByUser = ProgramFiles();
    ownedByUser.owner = Trustee::CurrentUser;
    ObjectSecurity ownedByOther = ProgramFiles();
    ownedByOther.owner = Trustee::Other;
    ObjectSecurity noOwner = ProgramFiles();
    noOwner.owner = std::nullopt;
    ObjectSecurity noDacl = ProgramFiles();
    // Both the flag and the entries are cleared, so this models a folder with no DACL at all,
    // which must be refused.
    noDacl.hasDacl = false;
    noDacl.dacl.clear();

    struct Case {
        const char* what;
        ObjectSecurity security;
        // This is the second argument to OnlyAdministratorsWrite. The paired cases with equal
        // security and opposite flags show it decides whether rights or ownership held by
        // Trustee::CurrentUser count as an administrator's.
        bool userIsAdministrator;
        bool onlyAdministrators;
    } cases[] = {
        {"Program Files as set up", ProgramFiles(), true, true},
        {"a lab folder where every signed-in user may add files",
         With(ProgramFiles(), Allow(Trustee::AuthenticatedUsers, kModify)), true, false},
        {"Users may add a subfolder", With(ProgramFiles(), Allow(Trustee::Users, kAddSubfolder)), true,
         false},
        {"Everyone may add a file", With(ProgramFiles(), Allow(Trustee::Everyone, kAddFile)), true, false},
        {"INTERACTIVE may delete children", With(ProgramFiles(), Allow(Trustee::Interactive, kDeleteChild)),
         true, false},
        {"Users may rewrite the DACL", With(ProgramFiles(), Allow(Trustee::Users, kWriteDac)), true, false},
        {"Users may take ownership", With(ProgramFiles(), Allow(Trustee::Users, kWriteOwner)), true, false},
        {"Users hold GENERIC_ALL", With(ProgramFiles(), Allow(Trustee::Users, kGenericAll)), true, false},
        {"some other group may write", With(ProgramFiles(), Allow(Trustee::Other, kModify)), true, false},
        {"Everyone may only read", With(ProgramFiles(), Allow(Trustee::Everyone, kReadExecute)), true, true},
        {"write only for what is created inside", With(ProgramFiles(), {Trustee::Users, true, true, kModify}),
         true, true},
        {"a denied entry grants nothing", With(ProgramFiles(), {Trustee::Users, false, false, kModify}), true,
         true},
        {"the installer's own account may write, and it is an administrator",
         With(ProgramFiles(), Allow(Trustee::CurrentUser, kFullControl)), true, true},
        {"the installer's own account may write, and it is no administrator",
         With(ProgramFiles(), Allow(Trustee::CurrentUser, kModify)), false, false},
        {"owned by the installer's administrator account", ownedByUser, true, true},
        {"owned by the installer's account, no administrator", ownedByUser, false, false},
        {"owned by someone else", ownedByOther, true, false},
        {"owner unreadable", noOwner, true, false},
        {"no DACL: everyone may do everything", noDacl, true, false},
        {"nothing could be read", ObjectSecurity{}, true, false},
    };
    // Every case runs even after one fails, and the streamed text names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(OnlyAdministratorsWrite(c.security, c.userIsAdministrator), c.onlyAdministrators) << c.what;
}

}  // namespace
