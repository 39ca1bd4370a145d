// The names under which each product's setup stores its directory and its scheme marker.
#include "host/product_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/tkod.h"

namespace {

TEST(ProductKeys, KeysOfEveryProduct) {
    std::set<std::string> distinct;
    for (std::int32_t app = 1; app <= 13; ++app) {
        const char* key = ProductKeyPath(app);
        ASSERT_NE(key, nullptr) << app;
        EXPECT_EQ(std::string(key).rfind("SOFTWARE\\Mirvel\\", 0), 0u) << key;
        distinct.insert(key);
    }
    EXPECT_LT(distinct.size(), 13u) << "several products share a key";
    for (std::int32_t app : {-1, 0, 14, -2}) EXPECT_EQ(ProductKeyPath(app), nullptr) << app;
    EXPECT_NE(std::string(LegacyProductKeyPath()).rfind("SOFTWARE\\Mirvel\\", 0), 0u);
}

// AppId 1 stores "Katalog" in plain, 2 and 3 a scrambled name of the same length, 4..13 a longer
// one; products sharing a key never collide; no name holds a NUL.
TEST(ProductKeys, ValueNames) {
    EXPECT_EQ(InstallDirValueName(1, false), "Katalog");
    EXPECT_EQ(InstallDirValueName(1, true), "Katalog");
    std::set<std::pair<std::string, std::string>> names;
    for (std::int32_t app = 1; app <= 13; ++app) {
        for (bool scheme : {false, true}) {
            std::string name = InstallDirValueName(app, scheme);
            if (app >= 2 && app <= 3) EXPECT_EQ(name.size(), 7u) << app;
            if (app >= 2) EXPECT_NE(name, "Katalog") << app;
            if (app >= 4) EXPECT_GE(name.size(), 8u) << app;
            EXPECT_EQ(name.find('\0'), std::string::npos) << app;
            if (app >= 2) EXPECT_EQ(TKod::Decode(name, app, scheme, kRegistryMode), "Katalog") << app;
            names.insert({ProductKeyPath(app), name});
        }
        std::string marker = SchemeMarkerValueName(app);
        EXPECT_EQ(TKod::Decode(marker, app, true, kRegistryMode), "ForceNewReg");
        EXPECT_EQ(marker.find('\0'), std::string::npos) << app;
        names.insert({ProductKeyPath(app), marker});
    }
    // 13 markers and 13 x 2 directory names, minus the schemes that give the same name (AppIds 1..3
    // and 12, 13 ignore the scheme for the directory name).
    EXPECT_EQ(names.size(), 13u + 26u - 5u);
}

}  // namespace
