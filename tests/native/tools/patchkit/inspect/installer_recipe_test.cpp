// The RECIPE resource's text as `patchkit inspect` reads it back.
#include <gtest/gtest.h>

#include "tools/patchkit/installer_recipe.h"

namespace {

using patchkit::ParseInstallerRecipe;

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

TEST(InstallerRecipe, ReadsEveryField) {
    auto parsed = ParseInstallerRecipe(kSound);
    ASSERT_TRUE(parsed.recipe) << parsed.error;
    const auto& r = *parsed.recipe;
    EXPECT_EQ(r.name, "crashtest");
    EXPECT_EQ(r.appId, 12);
    EXPECT_EQ(r.patchKind, 16);
    EXPECT_EQ(r.fileSet, (std::vector<int>{28, 32, 35}));
    EXPECT_EQ(r.productEntry, 35);
    EXPECT_TRUE(r.runDictionaryStep);
    EXPECT_FALSE(r.showSpecialEdition);
    EXPECT_EQ(r.specialEditionText, "\x22\x5C\x80");
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].fileName, "MIRVEL.CHM");
    EXPECT_EQ(r.entries[0].currentRelease, 2);
    EXPECT_EQ(r.entries[0].size, 2183009u);
    EXPECT_EQ(r.entries[0].crc, 0x6A96859Fu);
    EXPECT_EQ(r.entries[0].releases, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.entries[0].pieces, (std::vector<std::string>{"MIRVELCHM1", "MIRVELCHM2"}));
    EXPECT_EQ(r.entries[1].pieces, (std::vector<std::string>{"MVQUIZCHM"}));
}

TEST(InstallerRecipe, RefusesMalformedLinesByName) {
    struct Case {
        const char* text;
        const char* reason;
    };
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
        EXPECT_FALSE(parsed.recipe) << c.text;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.text << ": " << parsed.error;
    }
}

}  // namespace
