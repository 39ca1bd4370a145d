// `patchkit inspect` on whole files: an installer whose pieces unpack to the release its recipe
// resource names passes; non-PE, truncated and foreign files and wrong pieces exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "engine/crc32.h"
#include "native/support/scratch_folder.h"
#include "pe_builder.h"
#include "tools/patchkit/commands.h"
#include "tools/piecepack/piece_encoder.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Each test writes the installer bytes to update.exe in its own scratch folder and keeps what
// Inspect printed in out_ and err_.
class InspectCommand : public testing::Test {
protected:
    int Inspect(const std::vector<std::uint8_t>& bytes) {
        const fs::path file = dir_ / "update.exe";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = patchkit::Inspect({file.string()});
        // Output still in the C stdio buffer is flushed before the capture ends, so none of it is
        // lost.
        std::fflush(stdout);
        out_ = testing::internal::GetCapturedStdout();
        err_ = testing::internal::GetCapturedStderr();
        return status;
    }

    ScratchFolder scratch_;
    // dir_ is initialised from scratch_, so scratch_ must stay declared before it.
    const fs::path dir_ = scratch_.path();
    std::string out_, err_;
};

// A 3000-byte "release" and its one piece, and the recipe line that describes it.
struct Release {
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> piece;
    std::string entryLine;
};

Release SampleRelease() {
    Release r;
    std::mt19937 random(35);
    // The content uses the letters a..g from a generator seeded with 35, so it is the same 3000
    // bytes on every run.
    for (int i = 0; i < 3000; ++i) r.content.push_back(static_cast<std::uint8_t>(random() % 7 + 'a'));
    r.piece = piecepack::PackPiece(r.content);
    // The CRC is written as eight uppercase hex digits, and the ninth char holds the terminator.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", Crc32(r.content.data(), r.content.size()));
    // The line ties entry 35 to the content: its size of 3000 and its CRC, the releases it
    // recognises (1 to 4), the one it writes (4), and the piece resource that carries it.
    r.entryLine = "entry 35 SLOWNIK.DAT current 4 size 3000 crc " + std::string(crc) +
                  " releases 1 2 3 4 pieces SLOWNIKDAT1\n";
    return r;
}

std::vector<std::uint8_t> Installer(const std::string& recipeText, const std::vector<std::uint8_t>& piece) {
    // Resource type 10 (RCDATA) carries the recipe and the piece, and type 16 carries the version,
    // whose FileVersion 7.30 the report must show.
    return BuildPe({{10, "RECIPE", 0, Bytes(recipeText)},
                    {10, "SLOWNIKDAT1", 0, piece},
                    {16, "", 1, VersionResource({{"FileVersion", "7.30"}})}})
        .bytes;
}

// file-set 35 requires the recipe to describe entry 35; without an entry line, the last case fails
// on exactly that.
const std::string kRecipeHead = "recipe default\napp-id 12\npatch-kind 16\nfile-set 35\nproduct-entry 35\n";

TEST_F(InspectCommand, ReportsTheRecipeThePiecesAndTheReleaseWritten) {
    const Release r = SampleRelease();
    ASSERT_EQ(Inspect(Installer(kRecipeHead + r.entryLine, r.piece)), 0) << err_;
    for (const char* line : {"recipe: default\n", "AppId: 12\n", "patch kind: 16\n", "file set: 35\n",
                             "FileVersion: 7.30\n", "symbols: none\n", "rcdata: SLOWNIKDAT1 "})
        EXPECT_NE(out_.find(line), std::string::npos) << line << " in:\n" << out_;
    // The recognised and written releases and the size come from the entry line, after its piece
    // has been unpacked and checked.
    EXPECT_NE(out_.find("file 35: SLOWNIK.DAT recognises 1 2 3 4 writes 4 (3000 bytes"), std::string::npos)
        << out_;
}

TEST_F(InspectCommand, ExitsOneWithAReason) {
    const Release r = SampleRelease();
    const std::vector<std::uint8_t> sound = Installer(kRecipeHead + r.entryLine, r.piece);
    std::vector<std::uint8_t> damagedPiece = r.piece;
    // Halving the piece leaves data that cannot unpack.
    damagedPiece.resize(damagedPiece.size() / 2);
    std::string otherCrc = r.entryLine;
    // The eight hex digits after " crc " (5 characters) are set to zeros, so the piece unpacks to
    // content whose CRC no longer matches the recipe.
    otherCrc.replace(otherCrc.find(" crc ") + 5, 8, "00000000");

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not a PE file", Bytes("#!/bin/sh\necho hello\n"), "not a Windows executable"},
        {"empty", {}, "not a Windows executable"},
        {"truncated installer", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 0x220), "truncated"},
        {"foreign PE without a recipe",
         BuildPe({{16, "", 1, VersionResource({{"FileVersion", "1.0"}})}}).bytes,
         "not an installer of this family"},
        {"recipe without a name", Installer("app-id 12\n", r.piece), "names no recipe"},
        {"piece that does not unpack", Installer(kRecipeHead + r.entryLine, damagedPiece), "does not unpack"},
        {"piece missing",
         Installer(kRecipeHead + "entry 35 SLOWNIK.DAT current 4 pieces SLOWNIKDAT9\n", r.piece),
         "SLOWNIKDAT9 is missing"},
        {"piece of another release", Installer(kRecipeHead + otherCrc, r.piece), "not to the release"},
        {"file of the set undescribed", Installer(kRecipeHead, r.piece), "does not describe entry 35"},
    };
    for (const Case& c : cases) {
        // Each case must exit 1 and say why on stderr; only a part of the message is matched.
        EXPECT_EQ(Inspect(c.file), 1) << c.what;
        EXPECT_NE(err_.find(c.reason), std::string::npos) << c.what << ": " << err_;
    }
}

TEST_F(InspectCommand, UnreadableFileAndBadArgumentsAreRefused) {
    // A path that cannot be read exits 1, while a wrong count of arguments is a usage error.
    EXPECT_EQ(patchkit::Inspect({(dir_ / "missing.exe").string()}), 1);
    EXPECT_EQ(patchkit::Inspect({}), patchkit::kUsageError);
    EXPECT_EQ(patchkit::Inspect({"a.exe", "b.exe"}), patchkit::kUsageError);
}

}  // namespace
