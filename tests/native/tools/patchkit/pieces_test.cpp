// patchkit pack and unpack, called as the command line calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/catalogue.h"
#include "native/support/scratch_folder.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/piece_files.h"

namespace {

namespace fs = std::filesystem;
using Buffer = std::vector<std::uint8_t>;

// Each test gets its own scratch folder. Files lists its contents, which the tests use to show
// that failed commands leave nothing behind.
class PatchkitPieces : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const Buffer& bytes) const {
        ASSERT_TRUE(patchkit::WriteWholeFile(Path(name), bytes));
    }
    Buffer Read(const std::string& name) const {
        // A missing file reads as an empty buffer, so comparisons fail instead of throwing.
        return patchkit::ReadWholeFile(Path(name)).value_or(Buffer{});
    }
    std::vector<std::string> Files() const { return scratch_.Names(); }

    test_support::ScratchFolder scratch_;
    // dir_ is declared after scratch_ because members are initialised in declaration order; the
    // other order would read an unconstructed folder.
    const fs::path dir_ = scratch_.path();
};

// Compressible but not trivial, so that packing is quick and the pieces are real.
Buffer Content(std::size_t n) {
    // Seed 17 gives the same bytes every run. The first 40 of each 251 bytes are random values
    // below 16; the rest follow (i / 3) % 7. For example, i = 300 gives 300 % 251 = 49, then 100 %
    // 7 = 2.
    std::mt19937 rng(17);
    Buffer b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i % 251 < 40 ? rng() % 16 : (i / 3) % 7);
    return b;
}

TEST_F(PatchkitPieces, OnePieceRoundTrips) {
    const Buffer data = Content(100000);
    Write("release.bin", data);
    EXPECT_EQ(patchkit::Pack({Path("release.bin"), Path("P1")}), 0);
    EXPECT_EQ(patchkit::Unpack({Path("P1"), "-o", Path("out.bin")}), 0);
    EXPECT_EQ(Read("out.bin"), data);
    // Only the input, the piece and the output remain.
    EXPECT_EQ(Files(), (std::vector<std::string>{"P1", "out.bin", "release.bin"}));
}

TEST_F(PatchkitPieces, TwoPiecesSplitAtTheLimitAndConcatenate) {
    // 1000 bytes past kPieceLimit need exactly two pieces, and the first unpacks alone to
    // kPieceLimit bytes.
    const Buffer data = Content(kPieceLimit + 1000);
    Write("release.bin", data);
    ASSERT_EQ(patchkit::Pack({Path("release.bin"), Path("PA"), Path("PB")}), 0);
    EXPECT_EQ(patchkit::Unpack({Path("PA"), "-o", Path("first.bin")}), 0);
    EXPECT_EQ(Read("first.bin").size(), static_cast<std::size_t>(kPieceLimit));
    // Here -o comes before the piece names, and the pieces are joined in the order given.
    EXPECT_EQ(patchkit::Unpack({"-o", Path("out.bin"), Path("PA"), Path("PB")}), 0);
    EXPECT_EQ(Read("out.bin"), data);
}

// The size decides the piece count: kPieceLimit + 1 needs two, 10 needs one, 2 * kPieceLimit + 1
// needs three. Any mismatch with the names given must fail before anything is written.
TEST_F(PatchkitPieces, WrongNumberOfNamesWritesNothing) {
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<std::string> names;
    } cases[] = {
        {"two pieces needed, one name", kPieceLimit + 1, {"PA"}},
        {"one piece needed, two names", 10, {"PA", "PB"}},
        {"three pieces needed", 2 * kPieceLimit + 1, {"PA", "PB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("release.bin", Buffer(c.size, 7));
        std::vector<std::string> args = {Path("release.bin")};
        for (const auto& n : c.names) args.push_back(Path(n));
        EXPECT_NE(patchkit::Pack(args), 0);
        EXPECT_EQ(Files(), std::vector<std::string>{"release.bin"});
    }
    // No piece names at all gives the usage error, while the other failures need only be nonzero.
    EXPECT_EQ(patchkit::Pack({Path("release.bin")}), patchkit::kUsageError);
    EXPECT_NE(patchkit::Pack({Path("missing.bin"), Path("PA")}), 0);
}

TEST_F(PatchkitPieces, MalformedPieceFailsWithTheDecodersMessageAndNoOutput) {
    Write("release.bin", Content(5000));
    ASSERT_EQ(patchkit::Pack({Path("release.bin"), Path("P1")}), 0);
    Buffer piece = Read("P1");
    Write("cut", Buffer(piece.begin(), piece.begin() + 20));  // inside the code table

    testing::internal::CaptureStderr();
    int status = patchkit::Unpack({Path("P1"), Path("cut"), "-o", Path("out.bin")});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("code table cut off"), std::string::npos) << err;
    // The message also names the file "cut".
    EXPECT_NE(err.find("cut"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Path("out.bin")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"P1", "cut", "release.bin"}));  // no temporary left

    EXPECT_EQ(patchkit::Unpack({Path("P1")}), patchkit::kUsageError);
    EXPECT_NE(patchkit::Unpack({Path("missing"), "-o", Path("out.bin")}), 0);
    EXPECT_FALSE(fs::exists(Path("out.bin")));
}

// pack-entry takes the entry's current release from the family folder and names the pieces as the
// catalogue does; a release file that is not what the catalogue knows is refused.
TEST_F(PatchkitPieces, PackEntryNamesPiecesAsTheCatalogueDoes) {
    const std::string family = std::string(PATCHER_BINARY_DIR) + "/family";
    const std::string data = std::string(PATCHER_SOURCE_DIR) + "/data";
    constexpr int kEntry = 30;
    // Entry 30's current release fits one piece, named as EntryPieceName gives it.
    ASSERT_EQ(patchkit::PackEntry({"--data", data, std::to_string(kEntry), family, dir_.string()}), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{EntryPieceName(kEntry, 1)});
    EXPECT_EQ(patchkit::Unpack({Path(EntryPieceName(kEntry, 1)), "-o", Path("out")}), 0);
    // An empty prefix and file name give just the release's folder path; the entry's file name is
    // appended below.
    const std::string release = patchkit::ArchivePath("", kEntry, EntryCurrentRelease(kEntry), "");
    EXPECT_EQ(Read("out"), patchkit::ReadWholeFile(family + "/" + release + EntryFileName(kEntry)).value());

    // A family folder whose file differs by one byte.
    const fs::path fake = dir_ / "family" / release;
    fs::create_directories(fake);
    Buffer changed = Read("out");
    // The middle byte's lowest bit is flipped, so the file differs from the catalogue's by one
    // byte.
    changed[changed.size() / 2] ^= 1;
    ASSERT_TRUE(patchkit::WriteWholeFile((fake / EntryFileName(kEntry)).string(), changed));
    // The earlier piece is removed, so the existence check below shows the refused pack wrote
    // nothing.
    fs::remove(Path(EntryPieceName(kEntry, 1)));
    EXPECT_NE(patchkit::PackEntry(
                  {"--data", data, std::to_string(kEntry), (dir_ / "family").string(), dir_.string()}),
              0);
    EXPECT_FALSE(fs::exists(Path(EntryPieceName(kEntry, 1))));

    testing::internal::CaptureStdout();
    // Entry 35 prints its release path and its two piece names, one per line.
    EXPECT_EQ(patchkit::EntryPieces({"--data", data, "35"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "release " + patchkit::ArchivePath("", 35, EntryCurrentRelease(35), EntryFileName(35)) +
                  "\npiece " + EntryPieceName(35, 1) + "\npiece " + EntryPieceName(35, 2) + "\n");
    // Entry 36 is refused as a usage error.
    EXPECT_EQ(patchkit::EntryPieces({"--data", data, "36"}), patchkit::kUsageError);
}

}  // namespace
