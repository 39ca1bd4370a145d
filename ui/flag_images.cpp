#include "ui/flag_images.h"

#include <cstdlib>

namespace ui {

const std::array<PaletteColour, 16> kStandardPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

namespace {

constexpr std::uint8_t kBlack = 0, kNavy = 4, kGrey = 8, kRed = 9, kYellow = 11, kBlue = 12, kWhite = 15,
                       kGreen = 2;
constexpr int kW = layout::kFlagImageWidth;
constexpr int kH = layout::kFlagImageHeight;

// Three bands across (horizontal) or down (vertical), inside the frame.
std::uint8_t Bands(int position, int length, std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    int band = position * 3 / length;
    return band == 0 ? first : band == 1 ? second : third;
}

// The union flag: blue field, white saltire with a red one inside it, white cross with a red one.
// Distances are measured in doubled coordinates so the diagonals run through the pixel centres.
std::uint8_t UnionPixel(int x, int y) {
    int cx = 2 * x + 1 - kW, cy = 2 * y + 1 - kH;  // doubled offsets from the centre
    if (std::abs(cx) <= 4 || std::abs(cy) <= 4) return std::abs(cx) <= 2 || std::abs(cy) <= 2 ? kRed : kWhite;
    // Distance to the diagonals, times 36.7 (the length of (kW, kH)), in doubled pixels.
    int d1 = std::abs(cx * kH - cy * kW), d2 = std::abs(cx * kH + cy * kW);
    int d = d1 < d2 ? d1 : d2;
    if (d <= 44) return kRed;
    if (d <= 110) return kWhite;
    return kNavy;
}

}  // namespace

FlagPixels DrawFlag(Flag flag) {
    FlagPixels pixels{};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t colour = kGrey;
            bool frame = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
            if (!frame) {
                int ix = x - 1, iy = y - 1, iw = kW - 2, ih = kH - 2;
                switch (flag) {
                    case Flag::Polish: colour = iy < ih / 2 ? kWhite : kRed; break;
                    case Flag::German: colour = Bands(iy, ih, kBlack, kRed, kYellow); break;
                    case Flag::French: colour = Bands(ix, iw, kBlue, kWhite, kRed); break;
                    case Flag::Italian: colour = Bands(ix, iw, kGreen, kWhite, kRed); break;
                    case Flag::English: colour = UnionPixel(x, y); break;
                }
            }
            pixels[static_cast<std::size_t>(y * kW + x)] = colour;
        }
    }
    return pixels;
}

}  // namespace ui
