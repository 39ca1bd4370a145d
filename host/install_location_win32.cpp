#include "host/install_location.h"

#include <optional>

#include "host/product_keys.h"
#include "host/registry.h"
#include "host/system_code_page.h"
#include "host/tkod.h"

bool UsesNewScheme(std::int32_t appId) {
    const char* key = ProductKeyPath(appId);
    if (key == nullptr) return false;
    const std::string name = SchemeMarkerValueName(appId);
    return ReadRegistryValue(RegistryRoot::CurrentUser, key, name).has_value() ||
           ReadRegistryValue(RegistryRoot::LocalMachine, key, name).has_value();
}

std::string FindInstallDir(std::int32_t appId) {
    // The setup wrote the folder through the 8-bit calls, in the system's code page: its bytes are
    // descrambled as they are and only then read as that code page.
    if (appId == -1)
        return Utf8FromSystemCodePage(
            ReadRegistryString(RegistryRoot::LocalMachine, LegacyProductKeyPath(), kInstallDirValue)
                .value_or(std::string()));
    const char* key = ProductKeyPath(appId);
    if (key == nullptr) return {};

    const bool newScheme = UsesNewScheme(appId);
    const std::string name = InstallDirValueName(appId, newScheme);
    for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        std::optional<std::string> stored = ReadRegistryString(root, key, name);
        if (!stored) continue;
        std::string dir = TKod::Decode(*stored, appId, newScheme, kRegistryMode);
        if (!dir.empty()) return Utf8FromSystemCodePage(dir);
    }
    return {};
}
