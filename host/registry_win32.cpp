/*
 * Win32 side of the read-only registry access. Each Read* call opens its key through RegistryKey
 * and queries one value through QueryWith, using the 8-bit or the wide call. The key closes when
 * the temporary RegistryKey is destroyed at the end of the statement. The bytes are interpreted by
 * the portable RegistryString, RegistryWideString and RegistryBool, so this code only fetches the
 * type and the data.
 */
#include <windows.h>

#include "engine/utf8_win32.h"
#include "host/registry.h"
#include "host/registry_key_win32.h"
#include "host/system_code_page.h"

HKEY RootKey(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

RegistryKey RegistryKey::OpenForReading(HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    // A failed open gives an empty key. Its Query returns nullopt, so a missing key reads as an
    // absent value.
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

namespace {

// RegQueryValueExA or RegQueryValueExW, whose data differ only in how strings are given.
template <typename QueryFn>
std::optional<RegistryValue> QueryWith(QueryFn query) {
    RegistryValue value;
    DWORD type = 0;
    DWORD size = 0;
    // The first call passes no buffer and only learns the type and size. An absent value fails
    // here.
    if (query(&type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    // The value may grow between asking its size and reading it; ask again a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        value.data.resize(size);
        DWORD got = size;
        LONG status = query(&type, value.data.data(), &got);
        if (status == ERROR_MORE_DATA) {
            // A larger size reported by the call is taken as it is. Otherwise the buffer grows,
            // e.g. from 10 bytes to 36.
            size = got > size ? got : size * 2 + 16;
            continue;
        }
        if (status != ERROR_SUCCESS) return std::nullopt;
        // got may be smaller than the buffer; the unused trailing bytes are dropped.
        value.data.resize(got);
        value.type = type;
        return value;
    }
    // If the value grew on all eight attempts, it counts as unreadable.
    return std::nullopt;
}

}  // namespace

std::optional<RegistryValue> RegistryKey::Query(const std::string& name) const {
    if (key_ == nullptr) return std::nullopt;
    return QueryWith([&](DWORD* type, BYTE* data, DWORD* size) {
        return RegQueryValueExA(key_, name.c_str(), nullptr, type, data, size);
    });
}

std::optional<RegistryValue> RegistryKey::QueryWide(const std::string& name) const {
    if (key_ == nullptr) return std::nullopt;
    // Each char becomes one wchar_t, which spells the same name for ASCII.
    const std::wstring wideName(name.begin(), name.end());  // value names here are ASCII
    return QueryWith([&](DWORD* type, BYTE* data, DWORD* size) {
        return RegQueryValueExW(key_, wideName.c_str(), nullptr, type, data, size);
    });
}

std::optional<std::string> Utf8StringOf(const std::optional<RegistryValue>& value) {
    if (!value) return std::nullopt;
    const std::optional<std::u16string> text = RegistryWideString(*value);
    if (!text) return std::nullopt;
    // The char16_t units are copied into a wstring one by one for the UTF-8 conversion.
    return utf8::FromWide(std::wstring(text->begin(), text->end()));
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

std::optional<std::string> ReadRegistryUtf8(RegistryRoot root, const std::string& keyPath,
                                            const std::string& name) {
    return Utf8StringOf(RegistryKey::OpenForReading(RootKey(root), keyPath).QueryWide(name));
}

std::optional<bool> ReadRegistryBool(RegistryRoot root, const std::string& keyPath, const std::string& name) {
    std::optional<RegistryValue> value = ReadRegistryValue(root, keyPath, name);
    return value ? RegistryBool(*value) : std::nullopt;
}
