#pragma once
// The language buttons' flag images: 32 x 18 pixels in the 16 standard colours, drawn by code so
// that no bitmap file travels with the sources.
#include <array>
#include <cstdint>

#include "ui/layout.h"

namespace ui {

enum class Flag : std::uint8_t { Polish, English, German, French, Italian };
inline constexpr int kFlagCount = 5;

struct PaletteColour {
    std::uint8_t red, green, blue;
};
// The 16 standard colours in their usual order (black, maroon, green, olive, navy, purple, teal,
// silver, grey, red, lime, yellow, blue, fuchsia, aqua, white).
extern const std::array<PaletteColour, 16> kStandardPalette;

using FlagPixels = std::array<std::uint8_t, layout::kFlagImageWidth * layout::kFlagImageHeight>;

// Palette indices, row by row from the top; the outermost pixels form a grey frame.
FlagPixels DrawFlag(Flag flag);

}  // namespace ui
