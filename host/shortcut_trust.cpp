#include "host/shortcut_trust.h"

namespace {

bool IsAdministrator(Trustee who, bool currentUserIsAdministrator) {
    switch (who) {
        case Trustee::Administrators:
        case Trustee::System:
        case Trustee::TrustedInstaller: return true;
        case Trustee::CurrentUser: return currentUserIsAdministrator;
        default: return false;
    }
}

}  // namespace

bool OnlyAdministratorsWrite(const ObjectSecurity& security, bool currentUserIsAdministrator) {
    // An owner may always rewrite the DACL, whatever it says.
    if (!security.owner || !IsAdministrator(*security.owner, currentUserIsAdministrator)) return false;
    if (!security.hasDacl) return false;
    for (const AccessEntry& entry : security.dacl) {
        if (!entry.allows || entry.inheritOnly || (entry.mask & kChangingRights) == 0) continue;
        // Creator Owner in an entry that applies to the object itself gives nothing to anyone.
        if (entry.who == Trustee::CreatorOwner) continue;
        if (!IsAdministrator(entry.who, currentUserIsAdministrator)) return false;
    }
    return true;
}
