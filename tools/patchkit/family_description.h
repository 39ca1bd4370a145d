#pragma once
// The description of a product family (data/family.txt): per catalogue entry the kind of file, its
// name, titles, release name, piece names and the sizes of its known releases. `patchkit family`
// generates release files from it and `patchkit scan` turns it and those files into the catalogue.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"

namespace patchkit {

enum class FileKind : std::uint8_t { Executable, HelpFile, Template, Bitmap, DictionaryData };

struct FamilyEntry {
    int index = 0;  // 1..kEntryCount
    FileKind kind = FileKind::Executable;
    std::string fileName;
    std::array<std::string, 2> titles;  // Polish, English; Windows-1250 bytes
    std::string releaseName;
    std::array<std::string, kPiecesPerEntry> pieceNames;  // the second "" for one piece
    std::array<std::int32_t, kReleaseCount> sizes{};      // 0: release unknown

    // The highest known release: the one the patch installs.
    int CurrentRelease() const;
    bool Knows(int release) const { return sizes[release - 1] > 0; }
};

struct FamilyDescription {
    std::vector<FamilyEntry> entries;  // kEntryCount of them, entry i at [i - 1]
};

// Parses the text of a description. On a fault returns nullopt and sets `error` to a message naming
// the line.
std::optional<FamilyDescription> ParseFamilyDescription(std::string_view text, std::string& error);
std::optional<FamilyDescription> LoadFamilyDescription(const std::string& path, std::string& error);

// "" when the description holds together as the parser would take it: every entry's names, titles,
// pieces and sizes sound, no file name or piece name used twice. Else the first fault, naming the entry.
// For a description built or edited in memory (patchkit release), which is never parsed back.
std::string DescriptionFault(const FamilyDescription& family);

const char* FileKindName(FileKind kind);
// The UTF-8 text as Windows-1250 bytes; nullopt when it holds a character that code page lacks.
std::optional<std::string> Utf8ToWindows1250(std::string_view utf8);

}  // namespace patchkit
