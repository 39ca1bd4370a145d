#include <windows.h>

#include "host/registry.h"
#include "host/registry_key_win32.h"

HKEY RootKey(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

RegistryKey RegistryKey::OpenForReading(HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return RegistryKey();
    return RegistryKey(key);
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        Close();
        key_ = other.key_;
        other.key_ = nullptr;
    }
    return *this;
}

void RegistryKey::Close() {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = nullptr;
}

std::optional<RegistryValue> RegistryKey::Query(const std::string& name) const {
    if (key_ == nullptr) return std::nullopt;
    RegistryValue value;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between asking its size and reading it; ask again a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        value.data.resize(size);
        DWORD got = size;
        LONG status = RegQueryValueExA(key_, name.c_str(), nullptr, &type, value.data.data(), &got);
        if (status == ERROR_MORE_DATA) {
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (status != ERROR_SUCCESS) return std::nullopt;
        value.data.resize(got);
        value.type = type;
        return value;
    }
    return std::nullopt;
}

std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                               const std::string& name) {
    return RegistryKey::OpenForReading(RootKey(root), keyPath).Query(name);
}

std::optional<std::string> ReadRegistryString(RegistryRoot root, const std::string& keyPath,
                                              const std::string& name) {
    std::optional<RegistryValue> value = ReadRegistryValue(root, keyPath, name);
    return value ? RegistryString(*value) : std::nullopt;
}

std::optional<bool> ReadRegistryBool(RegistryRoot root, const std::string& keyPath, const std::string& name) {
    std::optional<RegistryValue> value = ReadRegistryValue(root, keyPath, name);
    return value ? RegistryBool(*value) : std::nullopt;
}
