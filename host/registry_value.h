#pragma once
// A registry value as read: its type and its raw bytes, whatever their length. What the bytes mean
// is decided here, portably, because the registry promises little: a string value need not end in
// NUL, may hold bytes after a NUL, and a value of the expected name may have any type.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Value types as the registry reports them (winnt.h's REG_*).
inline constexpr std::uint32_t kRegString = 1;        // REG_SZ
inline constexpr std::uint32_t kRegExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t kRegBinary = 3;        // REG_BINARY
inline constexpr std::uint32_t kRegDword = 4;         // REG_DWORD (little-endian)

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// The 8-bit string of a REG_SZ or REG_EXPAND_SZ value (not expanded): the bytes up to the first NUL,
// or all of them when there is none. nullopt for every other type.
std::optional<std::string> RegistryString(const RegistryValue& value);

// The UTF-16 string of a REG_SZ or REG_EXPAND_SZ value read through the wide interface (not
// expanded): the little-endian code units up to the first NUL, or all of them when there is none; an
// odd last byte is no code unit and is dropped. nullopt for every other type.
std::optional<std::u16string> RegistryWideString(const RegistryValue& value);

// The flag of a REG_DWORD value of four bytes, non-zero meaning true. nullopt for anything else.
std::optional<bool> RegistryBool(const RegistryValue& value);
