/*
 * Maps an AppId to its product key, and builds the value names its setup writes, scrambled by TKod
 * in registry mode.
 */
#include "host/product_keys.h"

#include "host/tkod.h"

namespace {
#include "data/product_keys.inc"
}  // namespace

const char* ProductKeyPath(std::int32_t appId) {
    // AppId 1 reads kProductKeys[0] and AppId 13 reads kProductKeys[12].
    if (appId < 1 || appId > 13) return nullptr;
    return kProductKeys[appId - 1];
}

const char* LegacyProductKeyPath() { return kLegacyProductKey; }

std::string InstallDirValueName(std::int32_t appId, bool newScheme) {
    if (appId == 1) return kInstallDirValue;
    return TKod::Encode(kInstallDirValue, appId, newScheme, kRegistryMode);
}

std::string SchemeMarkerValueName(std::int32_t appId) {
    return TKod::Encode(kSchemeMarkerValue, appId, true, kRegistryMode);
}
