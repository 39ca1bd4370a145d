#pragma once
// Where the product is installed, as its own setup recorded it in the registry (Windows only).
#include <cstdint>
#include <string>

// The installation directory of product `appId`, as stored (after descrambling) and then read in the
// system's code page, as UTF-8: no backslash added or removed, existence not tested; empty when not
// found.
//   AppId -1: the legacy key's "Katalog" below HKEY_LOCAL_MACHINE, verbatim.
//   AppId 1..13: the product key below HKEY_CURRENT_USER, then (when that gives nothing, including a
//   value that descrambles to nothing) below HKEY_LOCAL_MACHINE. A value that is not a string counts
//   as absent. Any other AppId: empty.
std::string FindInstallDir(std::int32_t appId);

// Whether the scheme marker exists in the product key below HKEY_CURRENT_USER or, failing that,
// HKEY_LOCAL_MACHINE. Only its presence decides: a marker of any type and content (a DWORD 0, a
// string, binary data) counts, because a setup that wrote it meant the new scheme either way.
bool UsesNewScheme(std::int32_t appId);
