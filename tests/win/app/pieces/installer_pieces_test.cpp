// The installer carries the pieces of its file set as RT_RCDATA resources named as the catalogue names
// them, and they unpack to the current release of each entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "profile/build_config.h"
#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/unpack.h"
#include "win/support/pieces.h"

namespace {

using test_support::InstallerResources;

// A linear search over the installer's resource names; the name is compared as a std::string.
bool Carries(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(InstallerPieces, FileSetPiecesAreEmbeddedAndUnpackToTheCurrentRelease) {
    // PIECES_INSTALLER names the built installer whose resources are inspected.
    const std::string installer = test_support::WindowsPathFromEnvA("PIECES_INSTALLER");
    ASSERT_FALSE(installer.empty()) << "PIECES_INSTALLER names the installer";
    InstallerResources resources(installer);
    ASSERT_TRUE(resources.Loaded()) << installer;
    const std::vector<std::string> names = resources.Names();
    // The file set comes from the recipe the build was configured with, so the expected pieces
    // follow that recipe.
    const FileSet fileSet = RecipeConfiguration().fileSet;

    int carried = 0;
    for (int entry = 1; entry <= kEntryCount; ++entry) {
        SCOPED_TRACE(testing::Message() << "entry " << entry);
        // An entry outside the file set must carry none of its piece names; empty names are
        // skipped.
        if (!fileSet.Contains(static_cast<unsigned>(entry))) {
            // Only the file set's pieces travel.
            for (int k = 1; k <= kPiecesPerEntry; ++k)
                if (EntryPieceName(entry, k)[0] != '\0')
                    EXPECT_FALSE(Carries(names, EntryPieceName(entry, k)));
            continue;
        }
        ++carried;
        std::vector<std::uint8_t> content;
        for (int k = 1; k <= kPiecesPerEntry; ++k) {
            const char* name = EntryPieceName(entry, k);
            // An empty name means the entry has no piece at this position.
            if (name[0] == '\0') continue;
            ASSERT_TRUE(Carries(names, name)) << name;
            std::optional<Blob> piece = resources.Find(name);
            ASSERT_TRUE(piece) << name;
            PieceResult unpacked = UnpackPiece(*piece);
            ASSERT_TRUE(unpacked) << name << ": " << DescribePieceFailure(unpacked.failure);
            // Pieces are unpacked and appended in order k = 1, 2, … to rebuild the whole file.
            content.insert(content.end(), unpacked.bytes.begin(), unpacked.bytes.end());
        }
        const int release = EntryCurrentRelease(entry);
        EXPECT_EQ(static_cast<std::int64_t>(content.size()), ReleaseSize(entry, release));
        // Size is checked for every entry, but the CRC only from kFirstCrcEntry on.
        if (entry >= kFirstCrcEntry)
            EXPECT_EQ(Crc32(content.data(), content.size()), ReleaseCrc(entry, release));
    }
    // Without this, a file set carrying no entry would let the loop pass having checked nothing.
    EXPECT_GT(carried, 0);
}

// The default recipe's installer carries entry 35 in two pieces.
TEST(InstallerPieces, DefaultInstallerCarriesEntry35InTwoPieces) {
    // Which pieces travel depends on the recipe, so this holds only for the default one.
    if (std::string(RecipeName()) != "default") GTEST_SKIP() << "built for recipe " << RecipeName();
    InstallerResources resources(test_support::WindowsPathFromEnvA("PIECES_INSTALLER"));
    const std::vector<std::string> names = resources.Names();
    EXPECT_TRUE(Carries(names, EntryPieceName(35, 1)));
    EXPECT_TRUE(Carries(names, EntryPieceName(35, 2)));
    // Confirms entry 35 has a second piece name at all, not just an empty slot.
    EXPECT_NE(EntryPieceName(35, 2)[0], '\0');
}

}  // namespace
