#pragma once
// Read-only registry access through the 8-bit interface (Windows only). Every call opens its key
// with KEY_READ (never creating it), reads one value and closes the key again; a key that cannot be
// opened counts as an absent value. Values are byte strings: nothing is converted between the
// registry and the caller, so scrambled values come through intact.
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

// A REG_DWORD value as a flag (non-zero is true); nullopt when absent or of another type.
std::optional<bool> ReadRegistryBool(RegistryRoot root, const std::string& keyPath, const std::string& name);
