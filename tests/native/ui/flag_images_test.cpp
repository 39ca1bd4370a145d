// The flag images: size, frame and the colours that tell the flags apart.
#include <gtest/gtest.h>

#include "ui/flag_images.h"

namespace {

// The flag size comes from the layout constants, so a change to the layout carries through to
// these checks.
constexpr int kW = ui::layout::kFlagImageWidth, kH = ui::layout::kFlagImageHeight;
// These are palette indices into the 16-colour palette; the test checks indices, not the colours
// shown for them.
constexpr std::uint8_t kBlack = 0, kNavy = 4, kGrey = 8, kRed = 9, kYellow = 11, kBlue = 12, kWhite = 15,
                       kGreen = 2;

// The pixels are stored row by row, so the index is y * width + x.
std::uint8_t At(const ui::FlagPixels& p, int x, int y) { return p[static_cast<std::size_t>(y * kW + x)]; }

TEST(FlagImages, EveryFlagHasAFrameAndItsColours) {
    struct Probe {
        int x, y;
        std::uint8_t colour;
    };
    struct Case {
        ui::Flag flag;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {ui::Flag::Polish, {{16, 3, kWhite}, {16, 14, kRed}}},
        {ui::Flag::German, {{16, 3, kBlack}, {16, 9, kRed}, {16, 14, kYellow}}},
        {ui::Flag::French, {{4, 9, kBlue}, {16, 9, kWhite}, {27, 9, kRed}}},
        {ui::Flag::Italian, {{4, 9, kGreen}, {16, 9, kWhite}, {27, 9, kRed}}},
        {ui::Flag::English, {{16, 9, kRed}, {8, 2, kNavy}, {1, 1, kRed}, {16, 4, kRed}, {4, 9, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        ui::FlagPixels p = ui::DrawFlag(c.flag);
        // The frame is one pixel of grey along all four edges, checked for every flag.
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(At(p, x, 0), kGrey);
            EXPECT_EQ(At(p, x, kH - 1), kGrey);
        }
        for (int y = 0; y < kH; ++y) {
            EXPECT_EQ(At(p, 0, y), kGrey);
            EXPECT_EQ(At(p, kW - 1, y), kGrey);
        }
        // The probes sit inside stripes and crosses at points the frame does not cover.
        for (const Probe& probe : c.probes)
            EXPECT_EQ(At(p, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
        // Every pixel must be one of the 16 palette indices.
        for (std::uint8_t v : p) EXPECT_LT(v, 16) << "16 colours";
    }
}

}  // namespace
