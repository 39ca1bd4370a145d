/*
 * Checks the profile chosen from an AppId, the locale-to-language mapping and the default recipe's
 * build configuration. SetProductProfile stores a profile that CurrentProductProfile then returns,
 * so the parameterized cases share that state and each one resets it first. An unknown AppId must
 * call the given notice callback exactly once and leave both languages Polish.
 */
#include "profile/product_profile.h"

#include <gtest/gtest.h>

#include "profile/build_config.h"

namespace {

// g_notices counts calls to the notice callback. It is global, so each case zeroes it before
// setting its own profile.
int g_notices = 0;
// CountNotice is passed as the notice callback. Besides counting, it checks the caption and the
// text it is given.
void CountNotice(const char* caption, const char* text) {
    EXPECT_STREQ(text, "Unknown AppId !");
    EXPECT_STREQ(caption, "Uaktualnienie - Update") << "the message box carries the application title";
    ++g_notices;
}

struct ProfileCase {
    std::int32_t appId;
    Language product;
    Language defaultInterface;
    bool known;
};

class ProductProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProductProfileTest, LanguagesFollowTheAppId) {
    const ProfileCase& c = GetParam();
    // The case before left the profile of another product: an unknown AppId still gives Polish.
    SetProductProfile(10, nullptr);
    g_notices = 0;
    SetProductProfile(c.appId, CountNotice);
    // The AppId is stored even when unknown, as the cases with 0, 15, -1 and INT32_MIN expect.
    EXPECT_EQ(CurrentProductProfile().appId, c.appId);
    EXPECT_EQ(CurrentProductProfile().productLanguage, c.product);
    EXPECT_EQ(CurrentProductProfile().defaultInterfaceLanguage, c.defaultInterface);
    // A known AppId must raise no notice at all, and an unknown one exactly one.
    EXPECT_EQ(g_notices, c.known ? 0 : 1);
}

// AppIds 1 to 14 are known. Only 13 has Hungarian as its default interface language; the others
// have Polish.
INSTANTIATE_TEST_SUITE_P(
    AllAppIds, ProductProfileTest,
    ::testing::Values(ProfileCase{1, kFrench, kPolish, true}, ProfileCase{2, kEnglish, kPolish, true},
                      ProfileCase{3, kEnglish, kPolish, true}, ProfileCase{4, kGerman, kPolish, true},
                      ProfileCase{5, kGerman, kPolish, true}, ProfileCase{6, kEnglish, kPolish, true},
                      ProfileCase{7, kEnglish, kPolish, true}, ProfileCase{8, kItalian, kPolish, true},
                      ProfileCase{9, kSpanish, kPolish, true}, ProfileCase{10, kRussian, kPolish, true},
                      ProfileCase{11, kFrench, kPolish, true}, ProfileCase{12, kGerman, kPolish, true},
                      ProfileCase{13, kEnglish, kHungarian, true}, ProfileCase{14, kRussian, kPolish, true},
                      // Outside the family: Polish stays, one notice.
                      ProfileCase{0, kPolish, kPolish, false}, ProfileCase{15, kPolish, kPolish, false},
                      ProfileCase{-1, kPolish, kPolish, false},
                      ProfileCase{INT32_MIN, kPolish, kPolish, false}));

// Identifiers are matched by exact value. Zero and every unlisted value must fall back to Polish.
TEST(LocaleLanguage, MapsTheListedLocalesAndNothingElse) {
    struct {
        std::uint32_t lcid;
        Language expected;
    } cases[] = {
        {1031, kGerman},
        {2055, kGerman},
        {3079, kGerman},
        {4103, kGerman},
        {5127, kGerman},
        {1034, kSpanish},
        {2058, kSpanish},
        {3082, kSpanish},
        {1036, kFrench},
        {2060, kFrench},
        {3084, kFrench},
        {1040, kItalian},
        {2064, kItalian},
        {1049, kRussian},
        // No locale leads to English or Hungarian; unlisted variants fall back to Polish.
        {1045, kPolish},
        {1033, kPolish},
        {2057, kPolish},
        {1038, kPolish},
        {4108, kPolish},
        {0, kPolish},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageForLocale(c.lcid), c.expected) << c.lcid;
}

// The default recipe is pinned here: AppId 12, patch kind 16, product entry 35, every option off
// and no special-edition text.
TEST(Recipe, DefaultRecipeUpdatesEntry35Alone) {
    BuildConfiguration c = RecipeConfiguration();
    EXPECT_EQ(RecipeAppId(), 12);
    EXPECT_EQ(c.patchKind, 16);
    EXPECT_EQ(c.productEntry, 35);
    EXPECT_FALSE(c.options.RunDictionaryStep);
    EXPECT_FALSE(c.options.ShowSpecialEdition);
    EXPECT_FALSE(c.options.PreferProductLanguage);
    EXPECT_TRUE(c.options.SpecialEditionText.empty());
    // Contains is probed up to 300, past the 256 entries that 32 bytes can hold, and must stay
    // false there.
    for (unsigned e = 0; e <= 300; ++e) EXPECT_EQ(c.fileSet.Contains(e), e == 35) << e;
    // Each entry takes one bit. Entry 35 falls in byte 35 / 8 = 4 at bit 35 % 8 = 3, so that byte
    // is 0x08 and the other 31 bytes are zero.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(c.fileSet.bytes[i], i == 4 ? 0x08 : 0x00) << i;
}

}  // namespace
