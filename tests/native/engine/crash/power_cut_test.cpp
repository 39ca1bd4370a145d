// Power cuts during an update: every state the disk could be left in (see power_cut.h for what may
// be lost) keeps each target whole, old or new, and a following run completes the update and leaves
// nothing else behind. Each case prints how many crash points and states it checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/identify.h"
#include "engine/replace.h"
#include "engine/temporary_file.h"
#include "power_cut.h"
#include "tools/patchkit/line_diff.h"
#include "tools/patchkit/piece_files.h"
#include "tools/piecepack/piece_encoder.h"

namespace {

using powercut::Bytes;
using powercut::Disk;

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "powercut-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string Dir() const { return path_ + "/"; }

private:
    std::string path_;
};

void Report(const std::string& what, const powercut::Verdict& v) {
    std::printf("[ power cut ] %s: %zu crash points, %zu states\n", what.c_str(), v.totals.crashPoints,
                v.totals.states);
}

std::string Examples(const powercut::Verdict& v) {
    std::string text;
    for (const std::string& e : v.examples) text += "\n  " + e;
    return text;
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return b;
}

// Writes `bytes` whole through the file layer under `path`.
bool WriteNew(const std::string& path, const Bytes& bytes, bool flush) {
    files::File f = files::CreateNew(path);
    return f.IsOpen() && files::WriteAll(f, bytes.data(), bytes.size() / 2) &&
           files::WriteAll(f, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2) &&
           (!flush || files::Flush(f)) && files::Close(f);
}

// The checker itself: hand-made ways of replacing a file, two sound and three that a power cut can
// break. Each is run again as the following run until the target is new.
TEST(PowerCut, TellsSoundReplacementsFromBrokenOnes) {
    const Bytes old = Pattern(10000, 1), fresh = Pattern(9000, 2);
    struct Case {
        const char* what;
        void (*replace)(const std::string& target, const std::string& temp, const Bytes& fresh);
        const char* fault;  // what the first fault found says; nullptr for a sound way
    } cases[] = {
        {"written beside, flushed, put in place",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true)) files::ReplaceWith(temp, target);
         },
         nullptr},
        {"flushed, put in place, then a stale copy removed",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true) && files::ReplaceWith(temp, target))
                 files::Remove(target + ".bak");
         },
         nullptr},
        {"put in place without a flush",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, false)) files::ReplaceWith(temp, target);
         },
         "T.DAT holds 0 bytes, neither release"},
        {"old one removed, then the new one renamed",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true) && files::Remove(target)) files::ReplaceWith(temp, target);
         },
         "remove T.DAT: T.DAT is gone"},
        {"rewritten in place",
         [](const std::string& target, const std::string&, const Bytes& fresh) {
             if (files::Remove(target)) WriteNew(target, fresh, true);
         },
         "remove T.DAT: T.DAT is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const std::string target = folder.Dir() + "T.DAT", temp = folder.Dir() + "T.NEW";
        auto run = [&] {
            files::Remove(temp);
            std::optional<Bytes> now = patchkit::ReadWholeFile(target);
            if (!now || *now != fresh) c.replace(target, temp, fresh);
            files::Remove(target + ".bak");
        };
        powercut::Verdict v = powercut::CheckPowerCuts(folder.Dir(), {{"T.DAT", old}, {"T.DAT.bak", old}},
                                                       run, run, {{"T.DAT", old, fresh}});
        if (c.fault == nullptr)
            EXPECT_EQ(v.faults, 0u) << Examples(v);
        else
            EXPECT_TRUE(!v.examples.empty() && v.examples[0].find(c.fault) != std::string::npos)
                << Examples(v);
        EXPECT_GT(v.totals.states, v.totals.crashPoints);
    }
}

// Entries of the sample family: one piece, two pieces, and a file new in this release.
constexpr int kOnePiece = 30;
constexpr int kTwoPieces = 35;
constexpr int kNewFile = 32;

Bytes Release(int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "/%02d/%02d/", entry, release);
    std::string path = std::string(PATCHER_BINARY_DIR) + "/family" + dirs + EntryFileName(entry);
    std::optional<Bytes> bytes = patchkit::ReadWholeFile(path);
    EXPECT_TRUE(bytes) << path;
    return bytes.value_or(Bytes{});
}

const MemoryResources& FamilyPieces() {
    static const MemoryResources pieces = [] {
        MemoryResources r;
        for (int entry : {kOnePiece, kTwoPieces, kNewFile}) {
            Bytes content = Release(entry, EntryCurrentRelease(entry));
            for (int k = 1; k <= kPiecesPerEntry; ++k) {
                if (EntryPieceName(entry, k)[0] == '\0') continue;
                std::size_t from = static_cast<std::size_t>(k - 1) * kPieceLimit;
                std::size_t size = std::min<std::size_t>(kPieceLimit, content.size() - from);
                r.Add(EntryPieceName(entry, k),
                      piecepack::PackPiece(std::span<const std::uint8_t>(content).subspan(from, size)));
            }
        }
        return r;
    }();
    return pieces;
}

TEST(PowerCut, ReplaceFileKeepsEveryTargetWhole) {
    struct Case {
        const char* what;
        int entry;
        int older;      // 0: the file is new in this release
        bool leftover;  // a temporary file an earlier cut-short run left beside the target
    } cases[] = {
        {"ReplaceFile, one piece", kOnePiece, 1, false},
        {"ReplaceFile, two pieces", kTwoPieces, 3, false},
        {"ReplaceFile, a new file", kNewFile, 0, false},
        {"ReplaceFile, two pieces, beside an earlier run's leftover", kTwoPieces, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(EntryCurrentRelease(c.entry) == 1, c.older == 0);
        Folder folder;
        const std::string name = EntryFileName(c.entry), path = folder.Dir() + name;
        Disk before;
        std::optional<Bytes> old;
        if (c.older != 0) before[name] = *(old = Release(c.entry, c.older));
        if (c.leftover) before[TemporaryNameBeside(name)] = Pattern(5000, 3);
        // As the update run does it: tidy the folder, then rewrite what is not yet current.
        auto run = [&] {
            RemoveLeftTemporaries(path);
            if (IdentifyRelease(c.entry, path) != ReleaseMatch::Current)
                EXPECT_TRUE(ReplaceFile(c.entry, path, FamilyPieces()));
        };
        powercut::Verdict v = powercut::CheckPowerCuts(
            folder.Dir(), before, [&] { ASSERT_TRUE(ReplaceFile(c.entry, path, FamilyPieces())); }, run,
            {{name, old, Release(c.entry, EntryCurrentRelease(c.entry))}});
        EXPECT_EQ(v.faults, 0u) << Examples(v);
        Report(c.what, v);
    }
}

std::vector<std::string_view> LinesOf(const std::string& text) {
    std::vector<std::string_view> lines;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find("\r\n", i);
        lines.push_back(std::string_view(text).substr(i, end - i));
        i = end + 2;
    }
    return lines;
}

Bytes BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TPlikInfo ReleaseOf(const std::string& name, const std::string& text) {
    return {name, static_cast<std::int32_t>(text.size()), Crc32(text.data(), text.size())};
}

TEST(PowerCut, DictionaryPatchKeepsTheDictionaryWhole) {
    // A dictionary large enough that the line pass writes it in several blocks, with lines changed,
    // dropped and added throughout.
    constexpr const char* kName = "SLOWNIK.TXT";
    std::string oldText, newText;
    for (int i = 0; i < 4000; ++i) {
        std::string line = "Wort" + std::to_string(i * 37 % 1009) + "\tprzym.\ts\xB3owo" + std::to_string(i);
        oldText += line + "\r\n";
        if (i % 50 == 7) continue;
        newText += (i % 50 == 20 ? line + " (neu)" : line) + "\r\n";
        if (i % 50 == 33) newText += "Zusatz" + std::to_string(i) + "\tczas.\tdoda\xE6\r\n";
    }
    const TPatchSlownikInfo patch{AppIdSetOf({12}), ReleaseOf(kName, oldText), ReleaseOf(kName, newText),
                                  "SKRYPT"};
    MemoryResources resources;
    resources.Add("SKRYPT", BytesOf(patchkit::MakeLineScript(LinesOf(oldText), LinesOf(newText))));

    Folder folder;
    auto run = [&] {
        std::int32_t progress = 0;
        ApplyDictionaryPatch(folder.Dir(), patch, progress, {}, resources);
    };
    powercut::Verdict v = powercut::CheckPowerCuts(folder.Dir(), {{kName, BytesOf(oldText)}}, run, run,
                                                   {{kName, BytesOf(oldText), BytesOf(newText)}});
    EXPECT_EQ(v.faults, 0u) << Examples(v);
    Report("dictionary patch", v);
}

}  // namespace
