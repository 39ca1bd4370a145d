// The RECIPE resource's text as `patchkit inspect` reads it back.
#include <gtest/gtest.h>

#include "tools/patchkit/installer_recipe.h"

#include "tools/patchkit/data_folder.h"

namespace {

using patchkit::ParseInstallerRecipe;

// Sound recipe text with every key the test below checks. The last line's key is read by none of
// those checks, yet ReadsEveryField requires the parse to succeed with it present.
const char* const kSound =
    "recipe crashtest\n"
    "app-id 12\n"
    "patch-kind 16\n"
    "file-set 28 32 35\n"
    "product-entry 35\n"
    "run-dictionary-step 1\n"
    "show-special-edition 0\n"
    "prefer-product-language 0\n"
    "special-edition-text 225C80\n"
    "entry 28 MIRVEL.CHM current 2 size 2183009 crc 6A96859F releases 1 2 pieces MIRVELCHM1 MIRVELCHM2\n"
    "entry 32 MVQUIZ.CHM current 1 size 86213 crc D0E33932 releases 1 pieces MVQUIZCHM\n"
    "some-later-key with words\n";

// Each field of the parsed recipe is compared with the text above. The flags written as 1 and 0
// must come back as true and false.
TEST(InstallerRecipe, ReadsEveryField) {
    auto parsed = ParseInstallerRecipe(kSound);
    // ASSERT ends the test here on failure, so the dereference below never touches an empty
    // recipe; the parser's own message is printed with it.
    ASSERT_TRUE(parsed.recipe) << parsed.error;
    const auto& r = *parsed.recipe;
    EXPECT_EQ(r.name, "crashtest");
    EXPECT_EQ(r.appId, 12);
    EXPECT_EQ(r.patchKind, 16);
    EXPECT_EQ(r.fileSet, (std::vector<int>{28, 32, 35}));
    EXPECT_EQ(r.productEntry, 35);
    EXPECT_TRUE(r.runDictionaryStep);
    EXPECT_FALSE(r.showSpecialEdition);
    // The test expects special-edition-text to be read as hex, two digits per byte: six digits
    // give three bytes. The byte 0x80, above ASCII, must survive in the std::string.
    EXPECT_EQ(r.specialEditionText, "\x22\x5C\x80");
    // ASSERT rather than EXPECT, because the checks of entries[1] below would read past the vector
    // if fewer than two entries were parsed.
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].fileName, "MIRVEL.CHM");
    EXPECT_EQ(r.entries[0].currentRelease, 2);
    EXPECT_EQ(r.entries[0].size, 2183009u);
    EXPECT_EQ(r.entries[0].crc, 0x6A96859Fu);
    EXPECT_EQ(r.entries[0].releases, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.entries[0].pieces, (std::vector<std::string>{"MIRVELCHM1", "MIRVELCHM2"}));
    // The second entry names a single piece, so a pieces list of one must read as well as a list
    // of two.
    EXPECT_EQ(r.entries[1].pieces, (std::vector<std::string>{"MVQUIZCHM"}));
}

// Each malformed text must give no recipe and an error containing the reason, which is usually the
// key of the line at fault; matching is by substring.
TEST(InstallerRecipe, RefusesMalformedLinesByName) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The empty text and a text without a recipe line fail alike. 99999999999 exceeds any 32-bit
    // int. Odd-length or non-hex special-edition-text is refused. Entry lines fail without
    // current, with current 0, with current given twice, with a non-hex crc, or with a bare value
    // that has no key.
    const Case cases[] = {
        {"app-id 12\n", "names no recipe"},
        {"", "names no recipe"},
        {"recipe a b\n", "recipe line"},
        {"recipe x\napp-id twelve\n", "app-id line"},
        {"recipe x\napp-id 99999999999\n", "app-id line"},
        {"recipe x\nfile-set 35 0\n", "file-set line"},
        {"recipe x\nproduct-entry 256\n", "product-entry line"},
        {"recipe x\nrun-dictionary-step yes\n", "run-dictionary-step line"},
        {"recipe x\nspecial-edition-text 2\n", "special-edition-text line"},
        {"recipe x\nspecial-edition-text ZZ\n", "special-edition-text line"},
        {"recipe x\nentry 35 SLOWNIK.DAT\n", "entry line"},
        {"recipe x\nentry 35 SLOWNIK.DAT current 0\n", "entry line"},
        {"recipe x\nentry 35 SLOWNIK.DAT current 4 current 3\n", "entry line"},
        {"recipe x\nentry 35 SLOWNIK.DAT current 4 crc XYZ\n", "entry line"},
        {"recipe x\nentry 35 SLOWNIK.DAT 4\n", "entry line"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseInstallerRecipe(c.text);
        // Streaming c.text names the failing case, since the loop body is the same for every case.
        EXPECT_FALSE(parsed.recipe) << c.text;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.text << ": " << parsed.error;
    }
}

// The line the build writes for an entry (patchkit entry-facts), in the format the build wrote before
// patchkit made it: the CRC-32 only for entries recognised by CRC, pieces without the empty second.
TEST(InstallerRecipe, EntryLineKeepsItsFormat) {
    // FactsOfEntry takes size and crc from index currentRelease - 1. Here that is release 2, so
    // 2183009 and 0x6A96859F appear and release 1's values do not.
    patchkit::CatalogueRow row;
    row.fileName = "MIRVEL.CHM";
    row.pieceNames = {"MIRVELCHM1", "MIRVELCHM2"};
    row.currentRelease = 2;
    row.sizes = {1000, 2183009};
    row.crcs = {0x12345678u, 0x6A96859Fu};
    EXPECT_EQ(patchkit::RecipeEntryLine(patchkit::FactsOfEntry(28, row)),
              "entry 28 MIRVEL.CHM current 2 size 2183009 crc 6A96859F releases 1 2 pieces MIRVELCHM1 "
              "MIRVELCHM2");
    row.fileName = "MVQUIZ.EXE";
    // The empty second piece name is dropped, so the expected line has one piece.
    row.pieceNames = {"MVQUIZEXE", ""};
    row.currentRelease = 4;
    // Releases 2 and 3 have size 0, and the expected line lists only releases 1 and 4; size 178200
    // comes from index 3.
    row.sizes = {178176, 0, 0, 178200};
    row.crcs = {};
    // The expected "entry 23" ties this check to kFirstCrcEntry being 24. Below that entry no crc
    // field is written, even though the row has no crcs anyway.
    EXPECT_EQ(patchkit::RecipeEntryLine(patchkit::FactsOfEntry(kFirstCrcEntry - 1, row)),
              "entry 23 MVQUIZ.EXE current 4 size 178200 releases 1 4 pieces MVQUIZEXE");
}

// Every entry of the repository's catalogue, written as the build writes it, reads back as the
// catalogue says: what `patchkit inspect` checks an installer against.
TEST(InstallerRecipe, EveryCatalogueEntryLineReadsBack) {
    std::string error;
    // On failure LoadCatalogue leaves its message in error, which the ASSERT prints.
    auto catalogue = patchkit::LoadCatalogue(std::string(PATCHER_SOURCE_DIR) + "/data", error);
    ASSERT_TRUE(catalogue) << error;
    // Entries are numbered from 1 and rows from 0, hence rows[e - 1].
    for (int e = 1; e <= kEntryCount; ++e) {
        SCOPED_TRACE(e);
        const patchkit::CatalogueRow& row = catalogue->rows[static_cast<std::size_t>(e - 1)];
        // The "recipe x" line is prepended because a text without one is refused, as the first
        // malformed case shows.
        auto parsed =
            ParseInstallerRecipe("recipe x\n" + patchkit::RecipeEntryLine(patchkit::FactsOfEntry(e, row)));
        ASSERT_TRUE(parsed.recipe) << parsed.error;
        ASSERT_EQ(parsed.recipe->entries.size(), 1u);
        const patchkit::RecipeEntryFacts& f = parsed.recipe->entries[0];
        EXPECT_EQ(f.entry, e);
        EXPECT_EQ(f.fileName, row.fileName);
        EXPECT_EQ(f.currentRelease, row.currentRelease);
        // The size is the current release's, narrowed to the 32-bit width the recipe holds.
        EXPECT_EQ(f.size, static_cast<std::uint32_t>(row.sizes[row.currentRelease - 1]));
        // A crc is present exactly for entries from kFirstCrcEntry on, and then it equals the
        // current release's catalogue crc.
        EXPECT_EQ(f.crc.has_value(), e >= kFirstCrcEntry);
        if (f.crc) EXPECT_EQ(*f.crc, row.crcs[row.currentRelease - 1]);
        EXPECT_EQ(f.releases.back(), row.currentRelease);
        EXPECT_EQ(f.pieces.front(), row.pieceNames[0]);
        // One piece when the catalogue's second piece name is empty, two otherwise.
        EXPECT_EQ(f.pieces.size(), row.pieceNames[1].empty() ? 1u : 2u);
    }
}

}  // namespace
