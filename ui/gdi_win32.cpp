#include "ui/gdi_win32.h"

#include <cstring>

namespace ui {

// Interim until the fonts of the texts room are on main: Arial, and the language charset table.
void ApplyLanguageFontSpec(FontSpec& spec, Language language) {
    static constexpr std::uint8_t kCharsets[] = {238, 238, 0, 238, 0, 0, 204, 238};
    spec.face = "Arial";
    spec.charset = language < sizeof kCharsets ? kCharsets[language] : DEFAULT_CHARSET;
}

Font CreateFontFor(const FontSpec& spec, int dpi) {
    LOGFONTA lf = {};
    lf.lfHeight = Scale(spec.height, dpi);
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = spec.charset;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    std::strncpy(lf.lfFaceName, spec.face.c_str(), LF_FACESIZE - 1);
    return Font(CreateFontIndirectA(&lf));
}

}  // namespace ui
