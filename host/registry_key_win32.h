#pragma once
// The owner of an open registry key (HKEY), for the Win32 side of the host room.
#include <windows.h>

#include <optional>
#include <string>

#include "host/registry.h"

// A string value read through the wide interface (RegistryKey::QueryWide), as UTF-8; nullopt when
// absent, not a string, or no UTF-16.
std::optional<std::string> Utf8StringOf(const std::optional<RegistryValue>& value);

HKEY RootKey(RegistryRoot root);

class RegistryKey {
public:
    RegistryKey() = default;
    // Takes over an open key (one the caller opened some other way, e.g. for writing).
    explicit RegistryKey(HKEY key) : key_(key) {}
    // Opens `path` below `parent` with KEY_READ, never creating it; empty when it cannot be opened.
    static RegistryKey OpenForReading(HKEY parent, const std::string& path);

    RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() { Close(); }

    explicit operator bool() const { return key_ != nullptr; }
    HKEY get() const { return key_; }
    void Close();

    // The value `name`, of any type and length; nullopt when it is absent or cannot be read.
    std::optional<RegistryValue> Query(const std::string& name) const;
    // The same through the wide interface: string data comes as UTF-16 code units.
    std::optional<RegistryValue> QueryWide(const std::string& name) const;

private:
    HKEY key_ = nullptr;
};
