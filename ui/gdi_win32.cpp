#include "ui/gdi_win32.h"

#include <cstring>

#include "texts/fonts_win32.h"

namespace ui {

void ApplyLanguageFontSpec(FontSpec& spec, Language language) {
    LOGFONTA lf = {};
    std::strncpy(lf.lfFaceName, spec.face.c_str(), LF_FACESIZE - 1);
    lf.lfCharSet = spec.charset;
    ApplyLanguageFont(lf, language);
    spec.face = lf.lfFaceName;
    spec.charset = lf.lfCharSet;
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
