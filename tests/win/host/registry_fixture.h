#pragma once
// Registry data for the host tests, written and removed through the 8-bit interface (scrambled
// bytes must reach the registry unchanged).
#include <windows.h>

#include <string>

#include "engine/utf8_win32.h"
#include "host/product_keys.h"
#include "host/registry_key_win32.h"
#include "host/tkod.h"

namespace test_support {

// Bytes that a setup wrote through the 8-bit calls as the installer reads them: characters of the
// system's code page, as UTF-8.
inline std::string InCodePage(const std::string& bytes) {
    if (bytes.empty()) return bytes;
    std::wstring wide(bytes.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n));
    return utf8::FromWide(wide).value_or("(no UTF-16)");
}

inline bool WriteRaw(RegistryRoot root, const std::string& key, const std::string& name, DWORD type,
                     const std::string& bytes) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(RootKey(root), key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegistryKey owner(opened);
    return RegSetValueExA(owner.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// A REG_SZ value with its terminating NUL, as setups write them.
inline bool WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                        const std::string& value) {
    return WriteRaw(root, key, name, REG_SZ, std::string(value.c_str(), value.size() + 1));
}

inline bool WriteDword(RegistryRoot root, const std::string& key, const std::string& name, DWORD value) {
    return WriteRaw(root, key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), 4));
}

inline void DeleteKeyTree(RegistryRoot root, const std::string& key) {
    RegDeleteTreeA(RootKey(root), key.c_str());
}

inline bool KeyExists(RegistryRoot root, const std::string& key) {
    return static_cast<bool>(RegistryKey::OpenForReading(RootKey(root), key));
}

// Everything any product of the family (or the legacy one) recorded, in both hives.
inline void ClearFamilyKeys() {
    for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        DeleteKeyTree(root, "SOFTWARE\\Mirvel");
        DeleteKeyTree(root, LegacyProductKeyPath());
    }
}

// What the product's setup records: the scrambled directory, and in the new scheme the marker.
inline bool StoreInstallDir(RegistryRoot root, std::int32_t appId, bool newScheme, const std::string& dir) {
    return WriteString(root, ProductKeyPath(appId), InstallDirValueName(appId, newScheme),
                       TKod::Encode(dir, appId, newScheme, kRegistryMode));
}

inline bool StoreSchemeMarker(RegistryRoot root, std::int32_t appId) {
    return WriteDword(root, ProductKeyPath(appId), SchemeMarkerValueName(appId), 1);
}

}  // namespace test_support
