// The bitmap: a 24-bit BMP (file and info headers, bottom-up rows padded to four bytes) of a splash
// picture: a soft gradient, a round logo and bands of lettering, with a little grain.
#include "tools/patchkit/family_content.h"

namespace patchkit {

namespace {

constexpr std::uint32_t kHeaders = 14 + 40;

std::uint32_t Stride(std::uint32_t width) { return (3 * width + 3) / 4 * 4; }

// The widest of some usual widths whose rows fill the pixel area exactly in a landscape picture no
// flatter than 3:2; else 480 with a zero tail.
std::uint32_t WidthFor(std::uint32_t pixelBytes) {
    for (std::uint32_t width : {800u, 720u, 640u, 600u, 512u, 480u, 400u, 320u, 256u})
        if (pixelBytes % Stride(width) == 0 && pixelBytes / Stride(width) >= width * 2 / 3) return width;
    return 480;
}

std::uint8_t Clamp(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void WriteBitmap(const ReleaseContext& context, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    const std::uint32_t size = static_cast<std::uint32_t>(context.size);
    const std::uint32_t pixelBytes = size > kHeaders ? size - kHeaders : 0;
    const std::uint32_t width = WidthFor(pixelBytes);
    const std::uint32_t stride = Stride(width);
    const std::uint32_t height = pixelBytes / stride;
    w.Text("BM"), w.U32(size), w.U32(0), w.U32(kHeaders);
    w.U32(40), w.U32(width), w.U32(height), w.U16(1), w.U16(24), w.U32(0), w.U32(stride * height);
    w.U32(2835), w.U32(2835), w.U32(0), w.U32(0);

    // What changes between releases: the logo's place and colour, and the lettering.
    Rng look(Seed(context.PartSeed(1), static_cast<std::uint64_t>(context.release)));
    const std::int32_t cx = static_cast<std::int32_t>(width / 4 + look.Below(width / 8));
    const std::int32_t cy = static_cast<std::int32_t>(height / 2 + look.Below(height / 8 + 1));
    const std::int32_t radius = static_cast<std::int32_t>(height / 5 + look.Below(height / 10 + 1));
    const std::int32_t logoR = 200 + static_cast<std::int32_t>(look.Below(56));
    const std::int32_t logoG = 40 + static_cast<std::int32_t>(look.Below(80));
    const std::uint32_t letteringSeed = static_cast<std::uint32_t>(look.Next());
    Rng grain(context.PartSeed(2));
    for (std::uint32_t y = 0; y < height; ++y) {
        std::size_t row = out.size();
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::int32_t ix = static_cast<std::int32_t>(x), iy = static_cast<std::int32_t>(y);
            std::int32_t b = 90 + 120 * iy / static_cast<std::int32_t>(height);
            std::int32_t g =
                40 + 60 * iy / static_cast<std::int32_t>(height) + 30 * ix / static_cast<std::int32_t>(width);
            std::int32_t r = 20 + 40 * ix / static_cast<std::int32_t>(width);
            const std::int32_t dx = ix - cx, dy = iy - cy;
            const std::int32_t d2 = dx * dx + dy * dy;
            if (d2 < radius * radius) {
                // A lit sphere: brighter towards the upper left.
                std::int32_t light = 255 - (dx + radius + radius - dy) * 80 / (3 * radius + 1);
                r = logoR * light / 255, g = logoG * light / 255, b = 30 * light / 255;
            } else if (d2 < (radius + 3) * (radius + 3)) {
                r = g = b = 240;
            }
            // Lettering: blocky glyph cells in two bands at the right.
            const std::uint32_t band = y * 8 / (height + 1);
            if ((band == 2 || band == 5) && x > width / 2 && x < width - 16) {
                const std::uint32_t cell = (x - width / 2) / 12, px = (x - width / 2) % 12;
                const std::uint32_t glyph = (letteringSeed >> (cell % 29)) ^ (cell * 0x9E37u);
                const std::uint32_t py = (y * 8 % (height + 1)) * 16 / (height + 1);
                if (px < 9 && py > 3 && py < 13 && ((glyph >> ((px / 3) + 3 * (py / 4))) & 1))
                    r = g = b = 250;
            }
            const std::int32_t noise = static_cast<std::int32_t>(grain.Below(5)) - 2;
            w.U8(Clamp(b + noise)), w.U8(Clamp(g + noise)), w.U8(Clamp(r + noise));
        }
        w.Fill(row + stride - out.size(), 0);
    }
    out.resize(context.size, 0);
}

}  // namespace patchkit
