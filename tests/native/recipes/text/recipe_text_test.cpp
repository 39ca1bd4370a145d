// recipes/special_edition.cmake: its scrambled special-edition text holds a quote, a backslash and
// bytes above 0x7F; the generated configuration must carry exactly those bytes.
#include <gtest/gtest.h>

#include <string>

#include "profile/build_config.h"
#include "host/tkod.h"

namespace {

// The bytes as written in the recipe file.
const std::string kScrambled =
    "\xC0\x4C\xDB\xA7\xDB\xD4\xEA\x4C\x61\x23\x2F\xFC\x5A\xD3\xA8\xD0\x9D\xBE\x5C\x22\x48\x2D";

TEST(RecipeText, SpecialEditionTextArrivesByteForByte) {
    const BuildConfiguration c = RecipeConfiguration();
    EXPECT_TRUE(c.options.ShowSpecialEdition);
    EXPECT_EQ(c.options.SpecialEditionText, kScrambled);
    EXPECT_EQ(TKod::Decode(c.options.SpecialEditionText, RecipeAppId(), false, kSpecialEditionMode),
              "Wydanie szkolne 1005");
}

TEST(RecipeText, NameArrives) { EXPECT_STREQ(RecipeName(), "special_edition"); }

}  // namespace
