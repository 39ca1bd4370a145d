// The scrambler: round trips of every variant, the shapes the variants promise, the family's pinned
// outputs, and inputs that no encoder produces.
#include "host/tkod.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::string AllByteValues() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

std::string Noise(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

// The selectors of every variant: the additive one (AppIds 1..3), both XOR ones (4..13 with and
// without the new scheme; 12 and 13 in mode 5 always take three classes).
struct Selectors {
    std::int32_t appId;
    bool newScheme;
    int mode;
};

std::vector<Selectors> EverySelector() {
    std::vector<Selectors> all;
    for (std::int32_t app = 1; app <= 13; ++app)
        for (int mode = 1; mode <= 6; ++mode)
            for (bool scheme : {false, true}) all.push_back({app, scheme, mode});
    return all;
}

std::string Describe(const Selectors& s) {
    return "AppId " + std::to_string(s.appId) + " scheme " + std::to_string(s.newScheme) + " mode " +
           std::to_string(s.mode);
}

TEST(TKod, RoundTripsForEveryAppIdSchemeAndMode) {
    const std::vector<std::string> texts = {
        "",
        "K",
        Bytes({0}),
        Bytes({255}),
        "Katalog",
        "C:\\Program Files\\Mirvel\\T\xB3umacz",  // a Windows-1250 letter
        AllByteValues(),
        Noise(100000, 5),
    };
    for (const Selectors& s : EverySelector()) {
        for (const std::string& text : texts) {
            std::string scrambled = TKod::Encode(text, s.appId, s.newScheme, s.mode);
            ASSERT_EQ(TKod::Decode(scrambled, s.appId, s.newScheme, s.mode), text)
                << Describe(s) << " length " << text.size();
        }
    }
}

// The outputs of the family's own setup: installed products are found only while these hold. The
// expected bytes come from a separate implementation of the algorithm over data/tkod_keys.inc.
TEST(TKod, FamilyOutputsArePinned) {
    struct Case {
        std::string plain;
        std::int32_t appId;
        bool newScheme;
        int mode;
        std::string scrambled;
    } cases[] = {
        // additive
        {"Katalog", 2, false, 5, "\xBE\xBF\xFE\xE2\xD7\x1F\x66"},
        {"Katalog", 3, true, 5, "\xFD\x32\x64\x70\xB7\x5D\x66"},  // the scheme does not matter
        {"C:\\Program Files\\Mirvel\\Tlumacz", 2, false, 5,
         "\xAE\xCC\x5B\x52\xF2\xBB\xDA\xD0\xEB\xEE\x8B\xD8\x68\x6E\xE5\xBF\xCF\xAB\xF3\xF3\xE1\xF7\x6B\x5E"
         "\xD4"
         "\xB8\xE8\xCB\xEB\xE4\xE5"},
        {Bytes({0, 1, 29, 30, 31, 255}), 1, false, 1, Bytes({0x00, 0x01, 0x1D, 0xB1, 0x1F, 0x28})},
        // one reserved class
        {"Katalog", 4, false, 5, "\xED\x23\x33\x5C\x36\xF0\x67\x75\x51"},
        {"Wydanie specjalne", 12, false, 6,
         "\xDF\x53\xC4\xB8\xC4\xCB\xF5\x53\x7E\x23\x3A\xED\x49\xCA\xB8\xC6\xCC\xF5\x32"},
        // three reserved classes: new scheme, or AppId 12/13 in mode 5
        {"Katalog", 12, false, 5, "\x32\x7A\x47\x23\x2D\x40\x3C\x23\x4B\x7C\x3A\x51"},
        {"Katalog", 7, true, 5, "\x7C\x53\x7C\x60\x40\x53\x40\x56\x40\x4B\x4B\x23\x2E\x51"},
        {"ForceNewReg", 9, true, 5,
         "\x7C\x39\x76\x39\x72\x40\x55\x40\x33\x79\x7C\x30\x40\x44\x31\x7C\x58\x5B"},
        {"C:\\Program Files\\Mirvel\\Tlumacz", 12, false, 5,
         "\x42\x59\x23\x3F\x4C\x7C\x5F\x5B\x40\x51\x7C\x4B\x23\x35\x44\x21\x25\x22\x70\x7C\x4C\x47\x40\x3C"
         "\x7C"
         "\x48\x23\x2D\x5B\x77\x23\x2E\x27\x40\xA9\x7C\x3D\x58\x40\x63\x7C\x68\x23\x35\x4A\x7B\x29"},
        {Bytes({0, 1, 29, 30, 31, 255}), 13, true, 3, "\x7C\x41\x5B\x40\x51\x23\x48\x40\x43\x26\x51"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TKod::Encode(c.plain, c.appId, c.newScheme, c.mode), c.scrambled)
            << c.plain << " " << c.appId;
        EXPECT_EQ(TKod::Decode(c.scrambled, c.appId, c.newScheme, c.mode), c.plain)
            << c.plain << " " << c.appId;
    }
}

TEST(TKod, SelectorsOutsideTheTablesLeaveTextUnchanged) {
    const std::string text = "C:\\Mirvel\x01\xFF";
    for (Selectors s : {Selectors{12, false, 0}, Selectors{12, false, 7}, Selectors{0, false, 5},
                        Selectors{14, true, 5}, Selectors{-1, false, 5}, Selectors{2, false, -3}}) {
        EXPECT_EQ(TKod::Encode(text, s.appId, s.newScheme, s.mode), text) << Describe(s);
        EXPECT_EQ(TKod::Decode(text, s.appId, s.newScheme, s.mode), text) << Describe(s);
    }
    EXPECT_EQ(TKod::Encode("", 5, false, 5), "");
    EXPECT_EQ(TKod::Decode("", 12, true, 5), "");
}

// Additive: bytes 0..29 pass unchanged and bytes of 30 or more stay in 30..255 (key bytes <= 226),
// in the same number of bytes.
TEST(TKod, AdditiveKeepsLowBytesAndNeverProducesThem) {
    const std::string text = AllByteValues();
    for (std::int32_t app = 1; app <= 3; ++app) {
        for (int mode = 1; mode <= 6; ++mode) {
            std::string scrambled = TKod::Encode(text, app, false, mode);
            ASSERT_EQ(scrambled.size(), text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                auto out = static_cast<unsigned char>(scrambled[i]);
                if (i < 30)
                    ASSERT_EQ(out, i) << "AppId " << app << " mode " << mode;
                else
                    ASSERT_GE(out, 30) << "AppId " << app << " mode " << mode << " byte " << i;
            }
        }
    }
}

// XOR: between L+1 and 2L+1 bytes; never a byte 0..32 (so never a NUL that would cut a registry
// string); with three classes nothing outside 33..125 except escaped bytes and the check byte.
TEST(TKod, XorOutputsAvoidReservedBytes) {
    const std::string text = AllByteValues() + Noise(1000, 9);
    for (std::int32_t app = 4; app <= 13; ++app) {
        for (int mode = 1; mode <= 6; ++mode) {
            for (bool scheme : {false, true}) {
                const std::string scrambled = TKod::Encode(text, app, scheme, mode);
                const bool threeClasses = scheme || (mode == 5 && app >= 12);
                ASSERT_GE(scrambled.size(), text.size() + 1);
                ASSERT_LE(scrambled.size(), 2 * text.size() + 1);
                for (std::size_t i = 0; i + 1 < scrambled.size(); ++i) {
                    auto b = static_cast<unsigned char>(scrambled[i]);
                    ASSERT_GT(b, 32) << "AppId " << app << " mode " << mode << " at " << i;
                    bool marker = b == 35 || (threeClasses && (b == 124 || b == 64));
                    if (marker) {
                        ++i;  // the escaped byte after it
                        ASSERT_GT(static_cast<unsigned char>(scrambled[i]), 32)
                            << "AppId " << app << " at " << i;
                        continue;
                    }
                    if (threeClasses) ASSERT_LE(b, 125) << "AppId " << app << " mode " << mode << " at " << i;
                }
                ASSERT_GT(static_cast<unsigned char>(scrambled.back()), 32);
            }
        }
    }
}

TEST(TKod, XorEdgeLengths) {
    for (std::int32_t app = 4; app <= 13; ++app) {
        for (bool scheme : {false, true}) {
            // A lone check byte holds nothing.
            EXPECT_EQ(TKod::Decode("A", app, scheme, 5), "");
            EXPECT_EQ(TKod::Decode(Bytes({200}), app, scheme, 5), "");
            for (int b = 0; b < 256; ++b) {
                std::string one = TKod::Encode(Bytes({b}), app, scheme, 5);
                ASSERT_TRUE(one.size() == 2 || one.size() == 3) << "AppId " << app << " byte " << b;
            }
        }
    }
}

// Inputs no encoder produces. A marker needs the byte it escapes before the check byte; a marker
// right before the check byte would otherwise take the check byte (or what lies past the end) as
// data. Such an input cannot be decoded, and a text that cannot be decoded is returned unchanged.
TEST(TKod, MarkerBeforeTheCheckByteIsNotDecoded) {
    struct Case {
        std::string input;
        std::int32_t appId;
        bool newScheme;
        const char* what;
    } cases[] = {
        {Bytes({35, 'Q'}), 5, false, "marker 1 alone, one class"},
        {Bytes({'a', 'b', 35, 'Q'}), 5, false, "marker 1 after data, one class"},
        {Bytes({35, 'Q'}), 5, true, "marker 1, three classes"},
        {Bytes({'x', 124, 'Q'}), 5, true, "marker 2, three classes"},
        {Bytes({'x', 'y', 64, 200}), 12, false, "marker 3, three classes by AppId 12 mode 5"},
        {Bytes({35, 'a', 35, 'Q'}), 8, false, "escaped byte, then a dangling marker"},
    };
    for (const Case& c : cases) EXPECT_EQ(TKod::Decode(c.input, c.appId, c.newScheme, 5), c.input) << c.what;

    // Markers 2 and 3 are plain bytes to the one-class variant: each gives one output byte.
    EXPECT_EQ(TKod::Decode(Bytes({'x', 124, 'Q'}), 5, false, 5).size(), 2u);
    EXPECT_EQ(TKod::Decode(Bytes({'x', 64, 'Q'}), 5, false, 5).size(), 2u);
    // A marker followed by its byte right before the check byte is fine.
    EXPECT_EQ(TKod::Decode(Bytes({35, 'a', 'Q'}), 5, false, 5).size(), 1u);
}

}  // namespace
