// The PE reader behind `patchkit inspect`: sound images read back, and every way a file can be
// short, foreign or hostile gives one specific reason and no out-of-bounds read.
#include <gtest/gtest.h>

#include <functional>

#include "pe_builder.h"
#include "tools/patchkit/pe_image.h"

namespace {

using namespace test_support;
using patchkit::FindResource;
using patchkit::ReadPeImage;
using patchkit::ReadVersionInfo;
using patchkit::ResourceId;

// Two type-10 resources named by string and one type-16 version resource numbered 1. They are
// grouped by type because BuildPe takes types from consecutive runs.
std::vector<TestResource> SoundResources() {
    return {
        {10, "RECIPE", 0, Bytes("recipe default\n")},
        {10, "SLOWNIKDAT1", 0, Bytes("piece one")},
        {16, "", 1, VersionResource({{"FileVersion", "7.30"}, {"ProductName", "Mirvel"}})},
    };
}

TEST(PeImage, ReadsHeadersResourcesAndVersion) {
    const BuiltPe pe = BuildPe(SoundResources());
    auto read = ReadPeImage(pe.bytes);
    ASSERT_TRUE(read.image) << read.error;
    // BuildPe writes machine 0x14C and subsystem 2, and its optional header magic 0x10B must read
    // as PE32, not PE32+.
    EXPECT_EQ(read.image->machine, 0x14C);
    EXPECT_FALSE(read.image->pe32Plus);
    EXPECT_EQ(read.image->subsystem, 2);
    EXPECT_EQ(read.image->symbolCount, 0u);
    ASSERT_EQ(read.image->resources.size(), 3u);

    // Ids are a number or a string. {10, {}} matches type 10 by number, and {std::nullopt,
    // "RECIPE"} matches a name by string.
    const auto* recipe = FindResource(*read.image, {10, {}}, {std::nullopt, "RECIPE"});
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(std::string(recipe->data.begin(), recipe->data.end()), "recipe default\n");
    // A name missing from the image gives nullptr, not an error.
    EXPECT_EQ(FindResource(*read.image, {10, {}}, {std::nullopt, "SLOWNIKDAT2"}), nullptr);

    const auto* version = FindResource(*read.image, {16, {}}, {1, {}});
    ASSERT_NE(version, nullptr);
    auto info = ReadVersionInfo(version->data);
    ASSERT_TRUE(info.info) << info.error;
    EXPECT_EQ(info.info->strings.at("FileVersion"), "7.30");
    EXPECT_EQ(info.info->strings.at("ProductName"), "Mirvel");
    // Major and minor come from the fixed part's dword 0x00040001 that VersionResource writes,
    // with the major in the high half.
    EXPECT_EQ(info.info->fileVersion[0], 4);
    EXPECT_EQ(info.info->fileVersion[1], 1);
}

TEST(PeImage, AnImageWithoutResourcesReadsWithNone) {
    BuiltPe pe = BuildPe(SoundResources());
    // Data directories start at optional header offset 96, 8 bytes each, so +16 is the resource
    // directory's RVA. Zero must mean no resources rather than a broken file.
    Put32(pe.bytes, pe.optionalHeader + 96 + 16, 0);  // no resource directory
    auto read = ReadPeImage(pe.bytes);
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_TRUE(read.image->resources.empty());
}

// A resource section whose root has `fanOut` entries, all pointing at one name directory whose
// `fanOut` entries all point at one language directory: fanOut^2 resources from a few hundred bytes.
BuiltPe SharedSubdirectories(std::uint32_t fanOut) {
    // The resource's zero data only makes BuildPe allocate a section large enough. The section is
    // then cleared and rewritten by hand.
    BuiltPe pe = BuildPe({{10, "", 1, std::vector<std::uint8_t>(16 * fanOut + 200, 0)}});
    auto& b = pe.bytes;
    const std::size_t r = pe.resourceSection;
    // Layout within the section: root at 0 with fanOut entries, then the shared name directory,
    // one language directory, and one 16-byte data entry.
    const std::uint32_t nameDir = 16 + 8 * fanOut, langDir = nameDir + 16 + 8 * fanOut, data = langDir + 24;
    std::fill(b.begin() + static_cast<long>(r), b.end(), 0);
    // Offset 14 of a directory header holds the count of numbered entries.
    Put16(b, r + 14, static_cast<std::uint16_t>(fanOut));
    Put16(b, r + nameDir + 14, static_cast<std::uint16_t>(fanOut));
    for (std::uint32_t i = 0; i < fanOut; ++i) {
        Put32(b, r + 16 + 8 * i, i + 1);
        // Bit 31 marks a subdirectory. Every root entry reaches the same name directory, so a walk
        // meets fanOut * fanOut leaves: 8 gives 64.
        Put32(b, r + 16 + 8 * i + 4, 0x80000000u | nameDir);
        Put32(b, r + nameDir + 16 + 8 * i, i + 1);
        Put32(b, r + nameDir + 16 + 8 * i + 4, 0x80000000u | langDir);
    }
    Put16(b, r + langDir + 14, 1);
    Put32(b, r + langDir + 20, data);
    // The data entry's RVA points just past the 16-byte entry itself, with size 4, so the data
    // lies inside the section.
    Put32(b, r + data, kSectionRva + data + 16);
    Put32(b, r + data + 4, 4);
    return pe;
}

// A resource section of `count` RCDATA resources whose name entries all point at one name of `length`
// characters (and at one language directory): a file of about 2 * length + 8 * count bytes.
BuiltPe SharedLongName(std::uint32_t count, std::uint16_t length) {
    // Offsets within the section: root at 0 with one type entry (16 + 8 = 24), then the name
    // directory, the language directory and the data entry. The shared name follows, then data
    // rounded up to 4 bytes.
    const std::uint32_t nameDir = 24, langDir = nameDir + 16 + 8 * count, dataEntry = langDir + 24;
    const std::uint32_t name = dataEntry + 16, data = (name + 2 + 2u * length + 3) & ~3u;
    // The data size only makes the section big enough for everything written below.
    BuiltPe pe = BuildPe({{10, "", 1, std::vector<std::uint8_t>(data + 64, 0)}});
    auto& b = pe.bytes;
    const std::size_t r = pe.resourceSection;
    std::fill(b.begin() + static_cast<long>(r), b.end(), 0);
    Put16(b, r + 14, 1);
    Put32(b, r + 16, 10);
    Put32(b, r + 20, 0x80000000u | nameDir);
    // Offset 12 counts named entries; each entry here has bit 31 set and points at the one shared
    // name string.
    Put16(b, r + nameDir + 12, static_cast<std::uint16_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        Put32(b, r + nameDir + 16 + 8 * i, 0x80000000u | name);
        Put32(b, r + nameDir + 16 + 8 * i + 4, 0x80000000u | langDir);
    }
    Put16(b, r + langDir + 14, 1);
    Put32(b, r + langDir + 16, 1033);
    Put32(b, r + langDir + 20, dataEntry);
    Put32(b, r + dataEntry, kSectionRva + data);
    Put32(b, r + dataEntry + 4, 4);
    // A name string is a 16-bit length followed by that many UTF-16 units, all 'N' here.
    Put16(b, r + name, length);
    for (std::uint32_t c = 0; c < length; ++c) Put16(b, r + name + 2 + 2 * c, 'N');
    return pe;
}

// 4096 resources sharing a name of 65535 characters once took over 1,500 MB as copies of the name: such a
// name is refused before it is decoded, and names up to the bound still read, so the names a read
// keeps stay within 2 * 4096 copies of kMaxResourceNameLength characters.
TEST(PeImage, LongSharedNamesAreBoundedNotCopied) {
    const BuiltPe hostile = SharedLongName(patchkit::kMaxResources, 65535);
    // Most of the file is the single shared name: 2 * 65535 bytes of characters.
    EXPECT_GT(hostile.bytes.size(), 130'000u);
    auto refused = ReadPeImage(hostile.bytes);
    EXPECT_FALSE(refused.image);
    // The whole message is compared, not a substring.
    EXPECT_EQ(refused.error, "a resource name is longer than 256 characters");

    // At exactly kMaxResourceNameLength the same shared layout reads, with every resource kept.
    auto read = ReadPeImage(SharedLongName(patchkit::kMaxResources, patchkit::kMaxResourceNameLength).bytes);
    ASSERT_TRUE(read.image) << read.error;
    ASSERT_EQ(read.image->resources.size(), patchkit::kMaxResources);
    std::size_t nameBytes = 0;
    for (const patchkit::PeResource& r : read.image->resources)
        nameBytes += r.name.text.size() + r.type.text.size();
    EXPECT_EQ(read.image->resources[0].name.text, std::string(patchkit::kMaxResourceNameLength, 'N'));
    // The 2 counts type and name per resource. The 3 leaves room for each character to take up to
    // three bytes of text.
    EXPECT_LE(nameBytes, std::size_t{2} * patchkit::kMaxResources * 3 * patchkit::kMaxResourceNameLength);

    // One character over the bound is refused even with a single resource, so the limit is on each
    // name, not only on the total.
    EXPECT_FALSE(ReadPeImage(SharedLongName(1, patchkit::kMaxResourceNameLength + 1).bytes).image);
}

// One way to damage a sound image, with a substring the refusal must contain.
struct BrokenCase {
    const char* what;
    std::function<void(BuiltPe&)> breakIt;
    const char* reason;  // a part of the message
};

TEST(PeImage, RefusesBrokenFilesWithTheirReason) {
    const std::vector<BrokenCase> cases = {
        {"empty file", [](BuiltPe& p) { p.bytes.clear(); }, "too short for a DOS header"},
        {"a text file", [](BuiltPe& p) { p.bytes = Bytes("entry 35 SLOWNIK.DAT\n"); }, "no \"MZ\""},
        {"cut inside the DOS header", [](BuiltPe& p) { p.bytes.resize(0x3E); }, "too short for a DOS header"},
        {"PE header offset past the end", [](BuiltPe& p) { Put32(p.bytes, 0x3C, 0x7FFFFFF0); },
         "PE header lies past the end"},
        {"no PE signature", [](BuiltPe& p) { p.bytes[0x40] = 'N'; }, "no \"PE\" signature"},
        {"cut inside the COFF header", [](BuiltPe& p) { p.bytes.resize(p.coffHeader + 10); }, "COFF header"},
        {"cut inside the optional header", [](BuiltPe& p) { p.bytes.resize(p.optionalHeader + 50); },
         "optional header"},
        {"unknown optional header magic", [](BuiltPe& p) { Put16(p.bytes, p.optionalHeader, 0x107); },
         "unknown optional header magic"},
        {"optional header too short for its directory count",
         [](BuiltPe& p) { Put16(p.bytes, p.coffHeader + 16, 96); }, "too short"},
        {"cut inside the section table", [](BuiltPe& p) { p.bytes.resize(p.sectionTable + 20); },
         "section table"},
        {"section count past the file", [](BuiltPe& p) { Put16(p.bytes, p.coffHeader + 2, 0xFFFF); },
         "section table"},
        {"cut inside the resource section", [](BuiltPe& p) { p.bytes.resize(p.resourceSection + 40); },
         "resource section lies outside the file"},
        {"resource directory in no section",
         [](BuiltPe& p) { Put32(p.bytes, p.optionalHeader + 96 + 16, 0x900000); },
         "resource section lies outside the file"},
        {"resource entry count past the section",
         [](BuiltPe& p) { Put16(p.bytes, p.resourceSection + 14, 0xFFFF); },
         "runs past the resource section"},
        {"subdirectory offset past the section",
         [](BuiltPe& p) { Put32(p.bytes, p.resourceSection + 20, 0x80000000u | 0x7FFFFFF0u); },
         "outside the resource section"},
        {"root pointing at itself", [](BuiltPe& p) { Put32(p.bytes, p.resourceSection + 20, 0x80000000u); },
         "not three levels deep"},
        {"data entry instead of a type's directory",
         [](BuiltPe& p) { Put32(p.bytes, p.resourceSection + 20, 0x100); }, "not three levels deep"},
        {"data larger than the section",
         [](BuiltPe& p) { Put32(p.bytes, p.firstDataEntry + 4, 0xFFFFFFF0u); }, "data lies outside"},
        {"data RVA before every section", [](BuiltPe& p) { Put32(p.bytes, p.firstDataEntry, 0x10); },
         "data lies outside"},
        {"name string longer than the section",
         [](BuiltPe& p) {
             // The first resource is named RECIPE: its name's length field.
             std::uint32_t nameEntry = 0;
             // The root's first entry holds the offset of the first type's name directory; masking
             // bit 31 gives that offset. The first name entry sits 16 bytes into that directory.
             std::memcpy(&nameEntry, &p.bytes[p.resourceSection + 20], 4);
             std::uint32_t nameOffset = 0;
             std::memcpy(&nameOffset, &p.bytes[p.resourceSection + (nameEntry & 0x7FFFFFFF) + 16], 4);
             // 0xFFFF is written into that name's length field, far beyond the section.
             Put16(p.bytes, p.resourceSection + (nameOffset & 0x7FFFFFFF), 0xFFFF);
         },
         "name runs past"},
        {"a resource tree that multiplies", [](BuiltPe& p) { p = SharedSubdirectories(200); }, "too"},
    };
    for (const BrokenCase& c : cases) {
        // Each case starts from a fresh sound image, so no case's damage carries into the next.
        BuiltPe pe = BuildPe(SoundResources());
        c.breakIt(pe);
        auto read = ReadPeImage(pe.bytes);
        EXPECT_FALSE(read.image) << c.what;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
    }
}

// Fan-out 8 gives 64 resources and must read in full, unlike fan-out 200 (40000) above.
TEST(PeImage, ASharedSubdirectoryBelowTheLimitReadsEveryResource) {
    auto read = ReadPeImage(SharedSubdirectories(8).bytes);
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_EQ(read.image->resources.size(), 64u);
}

TEST(VersionInfo, RefusesBrokenBlocks) {
    const std::vector<std::uint8_t> sound = VersionResource({{"FileVersion", "7.30"}});
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> breakIt;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", [](auto& v) { v.clear(); }, "truncated"},
        {"length past the data", [](auto& v) { Put16(v, 0, static_cast<std::uint16_t>(v.size() + 4)); },
         "runs past its parent"},
        {"length below a header", [](auto& v) { Put16(v, 0, 4); }, "runs past its parent"},
        {"another root key", [](auto& v) { v[6] = 'W'; }, "no VS_VERSION_INFO"},
        {"value past its block", [](auto& v) { Put16(v, 2, 0x4000); }, "value runs past"},
        {"key without its end",
         [](auto& v) {
             // After the 6-byte header, all 8 bytes of the 14-byte block are 'V' units, so no NUL
             // ends the key inside the block.
             v.resize(6 + 8);
             Put16(v, 0, 14);
             for (std::size_t i = 6; i < 14; i += 2) Put16(v, i, 'V');
         },
         "not terminated"},
        {"a string block longer than its table",
         [](auto& v) {
             // The String block "FileVersion" is the last: grow its length past the table's end.
             for (std::size_t i = v.size() - 60; i + 22 <= v.size(); ++i)
                 if (v[i] == 'F' && v[i + 2] == 'i' && v[i + 4] == 'l' && v[i + 6] == 'e') {
                     // A block's header starts 6 bytes before its key. 0x7000 becomes the length,
                     // far past the enclosing table.
                     Put16(v, i - 6, 0x7000);
                     break;
                 }
         },
         "runs past its parent"},
    };
    // The unbroken resource must read, so each failure below comes from its breakIt alone.
    ASSERT_TRUE(ReadVersionInfo(sound).info);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> v = sound;
        c.breakIt(v);
        auto read = ReadVersionInfo(v);
        EXPECT_FALSE(read.info) << c.what;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
    }
}

}  // namespace
