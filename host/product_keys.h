#pragma once
// Where each product of the family keeps its installation directory in the registry, and the names
// of its values as its own setup writes them (scrambled with TKod). Shared by the install location
// lookup and the sample product setup.
#include <cstdint>
#include <string>

// The plain value names.
inline constexpr const char* kInstallDirValue = "Katalog";        // the installation directory
inline constexpr const char* kSchemeMarkerValue = "ForceNewReg";  // present: the new scheme applies

// The product key of AppId 1..13 (below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE); nullptr for any
// other AppId. Several AppIds share a key.
const char* ProductKeyPath(std::int32_t appId);

// The key of AppId -1, below HKEY_LOCAL_MACHINE only; its "Katalog" value is not scrambled.
const char* LegacyProductKeyPath();

// The name the installation directory is stored under: "Katalog" in plain for AppId 1, scrambled
// with the AppId, the scheme and the registry mode for the others.
std::string InstallDirValueName(std::int32_t appId, bool newScheme);

// The name of the scheme marker: always scrambled as in the new scheme.
std::string SchemeMarkerValueName(std::int32_t appId);
