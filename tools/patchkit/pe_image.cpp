// The PE layout, as far as this reader follows it:
//   DOS header: "MZ", the offset of the PE header at 0x3C.
//   PE header: "PE\0\0", the COFF header (machine, section count, symbol table offset and count,
//   optional header size), the optional header (magic 0x10B or 0x20B, subsystem, the data
//   directories, of which the third locates the resource tree), then the section table.
//   Resource tree: three levels of directories (type, name, language) in the resource section; an
//   entry names a number or a counted UTF-16 string, and points at a subdirectory (high bit set) or at
//   a data entry whose RVA and size locate the resource's bytes.
// Worst case: the walk visits at most kMaxResources data entries and kMaxVisited directory entries,
// whatever the tree's shape (a directory may point at itself or share children), and decodes no name
// longer than kMaxResourceNameLength.
#include "tools/patchkit/pe_image.h"

#include <algorithm>
#include <cstring>

#include "tools/patchkit/utf16.h"

namespace patchkit {

namespace {

// Reads a PE file's headers, section table and resource tree from a byte span, and separately
// parses a version resource's block tree. Every read goes through one Input object, which keeps
// the first refusal and makes every later check fail, so callers just return its error.
// ReadHeaders collects sections and the resource directory's location; FileOffsetOf turns RVAs
// into file offsets; ResourceWalk recurses over the three directory levels and collects each
// resource as a span into the caller's buffer, which therefore has to outlive the result.
// kMaxVisited bounds the directory entries read across the whole walk, so a tree that loops back
// on itself still ends.
constexpr std::size_t kMaxVisited = 4 * kMaxResources;
static_assert(kMaxResourceNameLength == 256, "the refusal of a longer name says 256");
constexpr std::uint32_t kHighBit = 0x80000000u;

// The bytes of the file and the first reason they were refused. Every check that depends on the
// input goes through Check, so a refusal always has exactly one reason and nothing reads out of bounds.
class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Once an error is recorded even a true condition returns false, so a refusal sticks and its
    // reason is never overwritten.
    bool Check(bool condition, const char* reason) {
        if (!condition && error_.empty()) error_ = reason;
        return condition && error_.empty();
    }
    bool Has(std::uint64_t offset, std::uint64_t size, const char* reason) {
        // Written as size <= size() - offset rather than offset + size <= size(), so a huge offset
        // or size cannot wrap around.
        return Check(offset <= bytes_.size() && size <= bytes_.size() - offset, reason);
    }
    bool U16(std::uint64_t offset, std::uint16_t& value, const char* reason) {
        if (!Has(offset, 2, reason)) return false;
        const std::uint8_t* p = bytes_.data() + offset;
        value = static_cast<std::uint16_t>(p[0] | p[1] << 8);
        return true;
    }
    bool U32(std::uint64_t offset, std::uint32_t& value, const char* reason) {
        if (!Has(offset, 4, reason)) return false;
        const std::uint8_t* p = bytes_.data() + offset;
        value = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                std::uint32_t{p[3]} << 24;
        return true;
    }
    // Does no bounds check of its own; each caller has already checked the range with Has or
    // U16/U32.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t size) const {
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    }
    const std::string& error() const { return error_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::string error_;
};

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The file offset of `size` bytes at `rva`, which must lie in one section's raw data.
bool FileOffsetOf(Input& in, const std::vector<Section>& sections, std::uint32_t rva, std::uint32_t size,
                  std::uint64_t& offset, const char* reason) {
    for (const Section& s : sections) {
        // A section covers an RVA up to the larger of its virtual and raw sizes, but the data must
        // lie in its raw part, e.g. with virtualAddress 0x1000, rawOffset 0x600 and rawSize 0x400,
        // RVA 0x1010 of 0x20 bytes maps to offset 0x610.
        if (rva < s.virtualAddress || rva - s.virtualAddress >= std::max(s.virtualSize, s.rawSize)) continue;
        const std::uint64_t within = rva - s.virtualAddress;
        // The first section covering the RVA decides, and no later section is tried if the data
        // runs past its raw bytes.
        if (!in.Check(within + size <= s.rawSize, reason)) return false;
        offset = std::uint64_t{s.rawOffset} + within;
        return in.Has(offset, size, reason);
    }
    // No section covers the RVA, so this always records the reason and fails.
    return in.Check(false, reason);
}

class ResourceWalk {
public:
    ResourceWalk(Input& in, const std::vector<Section>& sections, std::uint64_t base, std::uint32_t size)
        : in_(in), sections_(sections), base_(base), size_(size) {}

    bool Walk(std::vector<PeResource>& out) { return Directory(0, 0, {}, {}, out); }

private:
    bool Id(std::uint32_t raw, ResourceId& id) {
        if (!(raw & kHighBit)) {
            id.number = raw;
            return true;
        }
        // A name is a 16-bit count of UTF-16 units followed by the units, at an offset within the
        // resource section; every bound is checked before the bytes are decoded.
        const std::uint32_t at = raw & ~kHighBit;
        std::uint16_t length = 0;
        if (!in_.Check(at + 2ull <= size_, "a resource name lies outside the resource section") ||
            !in_.U16(base_ + at, length, "a resource name lies outside the file") ||
            !in_.Check(at + 2ull + 2ull * length <= size_,
                       "a resource name runs past the resource section") ||
            !in_.Has(base_ + at + 2, 2ull * length, "a resource name runs past the end of the file") ||
            !in_.Check(length <= kMaxResourceNameLength, "a resource name is longer than 256 characters"))
            return false;
        id.text = Utf8FromUtf16Le(in_.Bytes(base_ + at + 2, 2ull * length));
        return true;
    }

    // level 0: types, 1: names, 2: languages (whose entries point at data entries).
    bool Directory(std::uint32_t at, int level, const ResourceId& type, const ResourceId& name,
                   std::vector<PeResource>& out) {
        std::uint16_t named = 0, numbered = 0;
        // A directory is a 16-byte header whose last two words count the named and numbered
        // entries, followed by 8 bytes per entry: the id, then the target.
        if (!in_.Check(at + 16ull <= size_, "a resource directory lies outside the resource section") ||
            !in_.U16(base_ + at + 12, named, "a resource directory lies outside the file") ||
            !in_.U16(base_ + at + 14, numbered, "a resource directory lies outside the file"))
            return false;
        const std::uint32_t count = std::uint32_t{named} + numbered;
        if (!in_.Check(at + 16ull + 8ull * count <= size_,
                       "a resource directory runs past the resource section"))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            // The counter runs across the whole walk, not per directory, so shared or
            // self-referencing subdirectories still hit the limit.
            if (!in_.Check(++visited_ <= kMaxVisited, "the resource tree is too large")) return false;
            const std::uint64_t entry = base_ + at + 16 + 8ull * i;
            std::uint32_t rawId = 0, target = 0;
            ResourceId id;
            if (!in_.U32(entry, rawId, "a resource directory lies outside the file") ||
                !in_.U32(entry + 4, target, "a resource directory lies outside the file") || !Id(rawId, id))
                return false;
            const bool subdirectory = (target & kHighBit) != 0;
            // Types and names must point at subdirectories and languages at data entries; this
            // also limits the recursion to three levels.
            if (!in_.Check(subdirectory == (level < 2), "the resource tree is not three levels deep"))
                return false;
            if (level == 0 && !Directory(target & ~kHighBit, 1, id, {}, out)) return false;
            if (level == 1 && !Directory(target & ~kHighBit, 2, type, id, out)) return false;
            // At the language level the raw id, not the decoded one, is kept as the resource's
            // language.
            if (level == 2 && !Data(target, type, name, rawId, out)) return false;
        }
        return true;
    }

    bool Data(std::uint32_t at, const ResourceId& type, const ResourceId& name, std::uint32_t language,
              std::vector<PeResource>& out) {
        std::uint32_t rva = 0, size = 0;
        std::uint64_t offset = 0;
        // A data entry is 16 bytes, of which only the RVA and the size are read; the RVA is mapped
        // through the sections, not through the resource section's base.
        if (!in_.Check(out.size() < kMaxResources, "the file holds too many resources") ||
            !in_.Check(at + 16ull <= size_, "a resource data entry lies outside the resource section") ||
            !in_.U32(base_ + at, rva, "a resource data entry lies outside the file") ||
            !in_.U32(base_ + at + 4, size, "a resource data entry lies outside the file") ||
            !FileOffsetOf(in_, sections_, rva, size, offset,
                          "a resource's data lies outside the file's sections"))
            return false;
        out.push_back({type, name, language, in_.Bytes(offset, size)});
        return true;
    }

    Input& in_;
    const std::vector<Section>& sections_;
    std::uint64_t base_;
    std::uint32_t size_;
    std::size_t visited_ = 0;
};

bool ReadHeaders(Input& in, PeImage& image, std::vector<Section>& sections, std::uint32_t& resourceRva,
                 std::uint32_t& resourceSize) {
    std::uint16_t mz = 0;
    std::uint32_t pe = 0, signature = 0;
    if (!in.U16(0, mz, "not a Windows executable: too short for a DOS header") ||
        !in.Check(mz == 0x5A4D, "not a Windows executable: no \"MZ\" at its start") ||
        !in.U32(0x3C, pe, "not a Windows executable: too short for a DOS header") ||
        !in.U32(pe, signature, "truncated: the PE header lies past the end of the file") ||
        !in.Check(signature == 0x00004550,
                  "not a PE executable: no \"PE\" signature where the DOS header points"))
        return false;
    // The COFF header follows the four-byte signature, e.g. a PE offset of 0x80 puts it at 0x84
    // and the optional header at 0x98.
    const std::uint64_t coff = pe + 4ull;
    std::uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    if (!in.U16(coff, image.machine, "truncated: the file ends inside the COFF header") ||
        !in.U16(coff + 2, sectionCount, "truncated: the file ends inside the COFF header") ||
        !in.U32(coff + 8, image.symbolTableOffset, "truncated: the file ends inside the COFF header") ||
        !in.U32(coff + 12, image.symbolCount, "truncated: the file ends inside the COFF header") ||
        !in.U16(coff + 16, optionalSize, "truncated: the file ends inside the COFF header"))
        return false;
    const std::uint64_t optional = coff + 20;
    if (!in.Has(optional, optionalSize, "truncated: the file ends inside the optional header") ||
        !in.U16(optional, magic, "truncated: the file ends inside the optional header") ||
        !in.Check(magic == 0x10B || magic == 0x20B, "not a PE executable: unknown optional header magic"))
        return false;
    image.pe32Plus = magic == 0x20B;
    // 92 and 108 are where PE32 and PE32+ optional headers keep the count of data directories; the
    // directories follow it.
    const std::uint64_t countAt = image.pe32Plus ? 108 : 92;
    std::uint32_t directoryCount = 0;
    if (!in.Check(countAt + 4 <= optionalSize, "the optional header is too short") ||
        !in.U16(optional + 68, image.subsystem, "the optional header is too short") ||
        !in.U32(optional + countAt, directoryCount, "the optional header is too short"))
        return false;
    // Skips the count and two 8-byte directories to reach the third, the resource directory; with
    // two or fewer directories resourceRva stays 0 and no resources are read.
    const std::uint64_t resourceDirectory = countAt + 4 + 2 * 8;
    if (directoryCount > 2 &&
        (!in.Check(resourceDirectory + 8 <= optionalSize,
                   "the optional header is too short for its directories") ||
         !in.U32(optional + resourceDirectory, resourceRva, "the optional header is too short") ||
         !in.U32(optional + resourceDirectory + 4, resourceSize, "the optional header is too short")))
        return false;
    const std::uint64_t table = optional + optionalSize;
    // The whole table is checked here, so the per-field reads below cannot fail and pass an empty
    // reason.
    if (!in.Has(table, 40ull * sectionCount, "truncated: the file ends inside the section table"))
        return false;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t at = table + 40ull * i;
        Section s{};
        in.U32(at + 8, s.virtualSize, "");
        in.U32(at + 12, s.virtualAddress, "");
        in.U32(at + 16, s.rawSize, "");
        in.U32(at + 20, s.rawOffset, "");
        auto name = in.Bytes(at, 8);
        // A section name fills 8 bytes and need not end in a NUL, hence strnlen.
        image.sectionNames.emplace_back(reinterpret_cast<const char*>(name.data()),
                                        strnlen(reinterpret_cast<const char*>(name.data()), 8));
        sections.push_back(s);
    }
    return true;
}

}  // namespace

PeReadResult ReadPeImage(std::span<const std::uint8_t> file) {
    Input in(file);
    PeImage image;
    std::vector<Section> sections;
    std::uint32_t resourceRva = 0, resourceSize = 0;
    if (!ReadHeaders(in, image, sections, resourceRva, resourceSize)) return {std::nullopt, in.error()};
    // Without a resource directory the image is still returned, with no resources.
    if (resourceRva != 0 && resourceSize != 0) {
        std::uint64_t base = 0;
        // The resource section's own offset and size become the base and limit that every
        // directory, name and data entry in the walk is checked against.
        if (!FileOffsetOf(in, sections, resourceRva, resourceSize, base,
                          "truncated: the resource section lies outside the file"))
            return {std::nullopt, in.error()};
        ResourceWalk walk(in, sections, base, resourceSize);
        if (!walk.Walk(image.resources)) return {std::nullopt, in.error()};
    }
    return {std::move(image), {}};
}

const PeResource* FindResource(const PeImage& image, const ResourceId& type, const ResourceId& name) {
    for (const PeResource& r : image.resources)
        if (r.type == type && r.name == name) return &r;
    return nullptr;
}

namespace {

// One block of a version resource: wLength, wValueLength, wType, a NUL-terminated UTF-16 key, padding
// to 4 bytes, the value, padding, then child blocks up to wLength.
struct VersionBlock {
    std::string key;
    std::uint64_t valueAt = 0;
    // Offsets and sizes are in bytes and absolute within the version resource's data.
    std::uint64_t valueBytes = 0;
    std::uint64_t childrenAt = 0;
    std::uint64_t end = 0;
};

// Rounds up to a multiple of 4, e.g. 13 becomes 16.
constexpr std::uint64_t Align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

bool ReadBlock(Input& in, std::uint64_t at, std::uint64_t limit, VersionBlock& block) {
    std::uint16_t length = 0, valueLength = 0, type = 0;
    if (!in.U16(at, length, "the version resource is truncated") ||
        !in.U16(at + 2, valueLength, "the version resource is truncated") ||
        !in.U16(at + 4, type, "the version resource is truncated") ||
        !in.Check(length >= 6 && at + length <= limit, "a version block's length runs past its parent"))
        return false;
    block.end = at + length;
    std::uint64_t p = at + 6;
    std::u16string key;
    for (;;) {
        std::uint16_t unit = 0;
        if (!in.Check(p + 2 <= block.end, "a version block's key is not terminated") ||
            !in.U16(p, unit, "the version resource is truncated"))
            return false;
        p += 2;
        if (unit == 0) break;
        key.push_back(static_cast<char16_t>(unit));
    }
    block.key = Utf8FromUtf16(key);
    block.valueAt = Align4(p);
    // Type 1 marks a text value whose length counts UTF-16 units, so it is doubled into bytes;
    // otherwise the length is already in bytes.
    block.valueBytes = type == 1 ? 2ull * valueLength : valueLength;
    if (!in.Check(block.valueAt + block.valueBytes <= block.end, "a version value runs past its block"))
        return false;
    block.childrenAt = Align4(block.valueAt + block.valueBytes);
    return true;
}

std::uint16_t Word(Input& in, std::uint64_t at) {
    std::uint16_t w = 0;
    // A failed read gives 0 but records the reason in Input, which ReadVersionInfo checks before
    // it returns.
    in.U16(at, w, "the version resource is truncated");
    return w;
}

}  // namespace

VersionReadResult ReadVersionInfo(std::span<const std::uint8_t> data) {
    Input in(data);
    VersionInfo info;
    VersionBlock root;
    if (!ReadBlock(in, 0, data.size(), root) ||
        !in.Check(root.key == "VS_VERSION_INFO", "the version resource has no VS_VERSION_INFO block"))
        return {std::nullopt, in.error()};
    std::uint32_t signature = 0;
    // The fixed part (signature 0xFEEF04BD, 52 bytes) is optional; without it the version numbers
    // keep their defaults and only the strings are read.
    if (root.valueBytes >= 52 && in.U32(root.valueAt, signature, "the version resource is truncated") &&
        signature == 0xFEEF04BDu) {
        // dwFileVersionMS/LS, dwProductVersionMS/LS: high word first.
        const std::uint64_t v = root.valueAt + 8;
        for (int i = 0; i < 2; ++i) {
            // The MS word holds the first two parts, e.g. dwFileVersionMS 0x00010002 and LS
            // 0x00030004 give 1.2.3.4.
            info.fileVersion[2 * i] = Word(in, v + 4 * i + 2);
            info.fileVersion[2 * i + 1] = Word(in, v + 4 * i);
            info.productVersion[2 * i] = Word(in, v + 8 + 4 * i + 2);
            info.productVersion[2 * i + 1] = Word(in, v + 8 + 4 * i);
        }
    }
    // Children strictly advance (every block is at least 6 bytes), so each loop ends.
    for (std::uint64_t at = root.childrenAt; at + 6 <= root.end;) {
        VersionBlock file;
        if (!ReadBlock(in, at, root.end, file)) return {std::nullopt, in.error()};
        // Only StringFileInfo is descended into; any other child, such as VarFileInfo, is skipped
        // whole.
        if (file.key == "StringFileInfo") {
            for (std::uint64_t t = file.childrenAt; t + 6 <= file.end;) {
                VersionBlock table;
                if (!ReadBlock(in, t, file.end, table)) return {std::nullopt, in.error()};
                for (std::uint64_t s = table.childrenAt; s + 6 <= table.end;) {
                    VersionBlock string;
                    if (!ReadBlock(in, s, table.end, string)) return {std::nullopt, in.error()};
                    std::u16string value;
                    for (std::uint64_t p = string.valueAt; p + 2 <= string.valueAt + string.valueBytes;
                         p += 2) {
                        const std::uint16_t unit = Word(in, p);
                        // A value stops at its first zero unit, so a terminating NUL does not
                        // reach the string.
                        if (unit == 0) break;
                        value.push_back(static_cast<char16_t>(unit));
                    }
                    // A key seen again in a later table replaces the earlier value.
                    info.strings[string.key] = Utf8FromUtf16(value);
                    s = Align4(string.end);
                }
                t = Align4(table.end);
            }
        }
        at = Align4(file.end);
    }
    // Catches a failure inside Word, which the loops above do not check for.
    if (!in.error().empty()) return {std::nullopt, in.error()};
    return {std::move(info), {}};
}

}  // namespace patchkit
