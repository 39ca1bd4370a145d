#pragma once
// A set of AppId values 0..255: bit (i mod 8) of byte (i div 8), least significant bit first, as
// the family's tables store it. An AppId outside 0..255 is never a member.
#include <cstdint>
#include <initializer_list>

struct AppIdSet {
    std::uint8_t bytes[32] = {};

    constexpr bool Contains(std::int32_t appId) const {
        return appId >= 0 && appId <= 255 && ((bytes[appId / 8] >> (appId % 8)) & 1u) != 0;
    }
    constexpr void Add(std::int32_t appId) {
        if (appId >= 0 && appId <= 255)
            bytes[appId / 8] = static_cast<std::uint8_t>(bytes[appId / 8] | (1u << (appId % 8)));
    }
};

constexpr AppIdSet AppIdSetOf(std::initializer_list<std::int32_t> appIds) {
    AppIdSet set;
    for (std::int32_t id : appIds) set.Add(id);
    return set;
}
