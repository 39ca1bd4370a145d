#pragma once
// Small PE32 images made in memory for the inspect tests: DOS header, PE header with one section
// (.rsrc) holding a resource tree of the resources given (type, then name, then one language each).
// Offsets of the parts are returned, so a test can break exactly one of them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

struct TestResource {
    std::uint32_t type;
    std::string name;  // a string name; empty means the number `id`
    std::uint32_t id = 0;
    std::vector<std::uint8_t> data;
};

struct BuiltPe {
    std::vector<std::uint8_t> bytes;
    std::size_t coffHeader = 0;  // "PE\0\0" + 4
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::size_t resourceSection = 0;  // file offset of the resource tree's root directory
    std::size_t firstDataEntry = 0;   // file offset of the first resource data entry
};

inline constexpr std::uint32_t kSectionRva = 0x1000;

inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    std::memcpy(&b[at], &v, 2);
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}

inline BuiltPe BuildPe(const std::vector<TestResource>& resources) {
    BuiltPe pe;
    std::vector<std::uint32_t> types;
    for (const TestResource& r : resources)
        if (types.empty() || types.back() != r.type) types.push_back(r.type);  // grouped by the caller

    // Resource section layout: root, one name directory per type, one language directory per
    // resource, the data entries, the name strings, the data.
    std::size_t at = 16 + 8 * types.size();
    std::vector<std::size_t> nameDirs;
    for (std::uint32_t t : types) {
        nameDirs.push_back(at);
        std::size_t count = 0;
        for (const TestResource& r : resources) count += r.type == t;
        at += 16 + 8 * count;
    }
    std::vector<std::size_t> langDirs, dataEntries, names, datas;
    for (std::size_t i = 0; i < resources.size(); ++i) langDirs.push_back(at), at += 24;
    for (std::size_t i = 0; i < resources.size(); ++i) dataEntries.push_back(at), at += 16;
    for (const TestResource& r : resources)
        names.push_back(at), at += r.name.empty() ? 0 : 2 + 2 * r.name.size();
    for (const TestResource& r : resources)
        at = (at + 3) & ~std::size_t{3}, datas.push_back(at), at += r.data.size();
    const std::size_t sectionSize = (at + 511) & ~std::size_t{511};

    const std::size_t peAt = 0x40, coff = peAt + 4, optional = coff + 20, optionalSize = 224;
    const std::size_t table = optional + optionalSize, raw = 0x200;
    std::vector<std::uint8_t>& b = pe.bytes;
    b.assign(raw + sectionSize, 0);
    b[0] = 'M', b[1] = 'Z';
    Put32(b, 0x3C, peAt);
    std::memcpy(&b[peAt], "PE\0\0", 4);
    Put16(b, coff, 0x14C);
    Put16(b, coff + 2, 1);
    Put16(b, coff + 16, optionalSize);
    Put16(b, coff + 18, 0x0102);
    Put16(b, optional, 0x10B);
    Put16(b, optional + 68, 2);
    Put32(b, optional + 92, 16);
    Put32(b, optional + 96 + 16, kSectionRva);
    Put32(b, optional + 96 + 20, static_cast<std::uint32_t>(at));
    std::memcpy(&b[table], ".rsrc", 5);
    Put32(b, table + 8, static_cast<std::uint32_t>(at));
    Put32(b, table + 12, kSectionRva);
    Put32(b, table + 16, static_cast<std::uint32_t>(sectionSize));
    Put32(b, table + 20, raw);

    Put16(b, raw + 14, static_cast<std::uint16_t>(types.size()));
    for (std::size_t t = 0; t < types.size(); ++t) {
        Put32(b, raw + 16 + 8 * t, types[t]);
        Put32(b, raw + 16 + 8 * t + 4, 0x80000000u | static_cast<std::uint32_t>(nameDirs[t]));
        std::size_t inType = 0;
        for (std::size_t i = 0; i < resources.size(); ++i) {
            const TestResource& r = resources[i];
            if (r.type != types[t]) continue;
            const std::size_t entry = raw + nameDirs[t] + 16 + 8 * inType++;
            if (r.name.empty()) {
                Put32(b, entry, r.id);
            } else {
                Put32(b, entry, 0x80000000u | static_cast<std::uint32_t>(names[i]));
                Put16(b, raw + names[i], static_cast<std::uint16_t>(r.name.size()));
                for (std::size_t c = 0; c < r.name.size(); ++c)
                    Put16(b, raw + names[i] + 2 + 2 * c, static_cast<unsigned char>(r.name[c]));
            }
            Put32(b, entry + 4, 0x80000000u | static_cast<std::uint32_t>(langDirs[i]));
            Put16(b, raw + langDirs[i] + 14, 1);
            Put32(b, raw + langDirs[i] + 16, 1033);
            Put32(b, raw + langDirs[i] + 20, static_cast<std::uint32_t>(dataEntries[i]));
            Put32(b, raw + dataEntries[i], kSectionRva + static_cast<std::uint32_t>(datas[i]));
            Put32(b, raw + dataEntries[i] + 4, static_cast<std::uint32_t>(r.data.size()));
            if (!r.data.empty()) std::memcpy(&b[raw + datas[i]], r.data.data(), r.data.size());
        }
        // All counted as numbered entries: the reader takes the sum of both counts.
        Put16(b, raw + nameDirs[t] + 14, static_cast<std::uint16_t>(inType));
    }
    pe.coffHeader = coff;
    pe.optionalHeader = optional;
    pe.sectionTable = table;
    pe.resourceSection = raw;
    pe.firstDataEntry = resources.empty() ? 0 : raw + dataEntries[0];
    return pe;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One block of a version resource: header, UTF-16 key, value (text values in UTF-16 with their NUL),
// children, each part padded to 4 bytes.
inline std::vector<std::uint8_t> VersionBlock(const std::string& key, const std::vector<std::uint8_t>& binary,
                                              const std::string* text,
                                              const std::vector<std::vector<std::uint8_t>>& children) {
    std::vector<std::uint8_t> b(6, 0);
    for (char c : key) b.push_back(static_cast<std::uint8_t>(c)), b.push_back(0);
    b.push_back(0), b.push_back(0);
    while (b.size() % 4) b.push_back(0);
    std::uint16_t valueLength = 0;
    if (text) {
        for (char c : *text) b.push_back(static_cast<std::uint8_t>(c)), b.push_back(0);
        b.push_back(0), b.push_back(0);
        valueLength = static_cast<std::uint16_t>(text->size() + 1);
    } else {
        b.insert(b.end(), binary.begin(), binary.end());
        valueLength = static_cast<std::uint16_t>(binary.size());
    }
    for (const auto& child : children) {
        while (b.size() % 4) b.push_back(0);
        b.insert(b.end(), child.begin(), child.end());
    }
    Put16(b, 0, static_cast<std::uint16_t>(b.size()));
    Put16(b, 2, valueLength);
    Put16(b, 4, text ? 1 : 0);
    return b;
}

// VS_VERSIONINFO with file version major 4, minor 1 and the given strings.
inline std::vector<std::uint8_t> VersionResource(
    const std::vector<std::pair<std::string, std::string>>& strings) {
    std::vector<std::uint8_t> fixed(52, 0);
    Put32(fixed, 0, 0xFEEF04BDu);
    Put32(fixed, 8, 0x00040001u);  // major 4, minor 1
    Put32(fixed, 16, 0x00040001u);
    std::vector<std::vector<std::uint8_t>> values;
    for (const auto& [key, value] : strings) values.push_back(VersionBlock(key, {}, &value, {}));
    auto table = VersionBlock("041504E2", {}, nullptr, values);
    auto info = VersionBlock("StringFileInfo", {}, nullptr, {table});
    return VersionBlock("VS_VERSION_INFO", fixed, nullptr, {info});
}

}  // namespace test_support
