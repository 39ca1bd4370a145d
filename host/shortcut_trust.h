#pragma once
// Whether a shortcut may go into the all-users Start menu. Such a shortcut starts its program for
// everyone who signs in, administrators included; its target comes from a per-user registry value
// and lies in a folder that the product's setup chose. So it goes there only when nobody but an
// administrator could change what it starts: the program's folder (and the program, when it exists)
// must be writable by administrators alone. Anything else, an unreadable security descriptor too, sends
// the shortcut to the user's own Programs folder, where it starts the program for that user only.
//
// The decision is made here over plain data, so that it can be tested anywhere; the Windows probe
// (OnlyAdministratorsCanChange) reads the security descriptors and asks it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Who an access-control entry or an owner is, as far as the decision cares.
enum class Trustee : std::uint8_t {
    Administrators,    // the Administrators group
    System,            // LocalSystem
    TrustedInstaller,  // the servicing account that owns system folders
    CreatorOwner,      // a placeholder that only inherited entries use
    CurrentUser,       // the account the installer runs as
    Everyone,
    Users,
    AuthenticatedUsers,
    Interactive,
    Other,  // any other account or group: it may hold people who are no administrators
};

// The rights that let the holder change a folder's or a file's contents or who may: write or add a file,
// append or add a folder, delete children, delete, change the DACL or the owner, or the generic rights
// that include them (FILE_WRITE_DATA, FILE_APPEND_DATA, FILE_DELETE_CHILD, DELETE, WRITE_DAC,
// WRITE_OWNER, GENERIC_WRITE, GENERIC_ALL, MAXIMUM_ALLOWED).
inline constexpr std::uint32_t kChangingRights = 0x00000002u | 0x00000004u | 0x00000040u | 0x00010000u |
                                                 0x00040000u | 0x00080000u | 0x40000000u | 0x10000000u |
                                                 0x02000000u;

struct AccessEntry {
    Trustee who = Trustee::Other;
    bool allows = true;        // false: an access-denied entry
    bool inheritOnly = false;  // applies only to what is created inside, not to the object
    std::uint32_t mask = 0;
};

// The security of one folder or file; nullopt members mean the probe could not read them.
struct ObjectSecurity {
    std::optional<Trustee> owner;
    bool hasDacl = false;  // no DACL at all means everyone has every right
    std::vector<AccessEntry> dacl;
};

// Whether only administrators could change the object. `currentUserIsAdministrator`: the installer's
// own token is an administrator's, so entries for its account count as an administrator's. Denied
// entries are not weighed: order and group membership decide whether they bite, and leaving them out
// can only make the answer "no" more often.
bool OnlyAdministratorsWrite(const ObjectSecurity& security, bool currentUserIsAdministrator);

// Windows only: whether the folder of `target` and `target` itself (when it exists) are writable by
// administrators alone; false whenever that cannot be told.
bool OnlyAdministratorsCanChange(const std::string& target);
