#pragma once
// Read-only registry access (Windows only). Every call opens its key with KEY_READ (never creating
// it), reads one value and closes the key again; a key that cannot be opened counts as an absent
// value. Key and value names are ASCII. What the product's setup wrote through the 8-bit interface is
// read through it as bytes: nothing is converted between the registry and the caller, so scrambled
// values come through intact. What the system and Word write (folders) is read through the wide
// interface and given as UTF-8.
#include <cstdint>
#include <optional>
#include <string>

#include "host/registry_value.h"

enum class RegistryRoot { CurrentUser, LocalMachine };

// The value `name` of `keyPath` below `root`, of any type and length; nullopt when it is absent.
std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, const std::string& keyPath,
                                               const std::string& name);

// A string value (REG_SZ or REG_EXPAND_SZ); nullopt when absent or of another type.
std::optional<std::string> ReadRegistryString(RegistryRoot root, const std::string& keyPath,
                                              const std::string& name);

// A string value (REG_SZ or REG_EXPAND_SZ) read through the wide interface, as UTF-8. nullopt when
// absent, of another type, or holding half a surrogate pair (no path could name that).
std::optional<std::string> ReadRegistryUtf8(RegistryRoot root, const std::string& keyPath,
                                            const std::string& name);

// A REG_DWORD value as a flag (non-zero is true); nullopt when absent or of another type.
std::optional<bool> ReadRegistryBool(RegistryRoot root, const std::string& keyPath, const std::string& name);
