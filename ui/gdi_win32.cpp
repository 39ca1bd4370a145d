/*
 * Turns a control's FontRequest into a LOGFONTA and back, so the global ApplyLanguageFont can
 * rewrite its face and charset. CreateFontFor builds the HFONT at a given DPI.
 */
#include "ui/gdi_win32.h"

#include <cstring>

#include "texts/fonts_win32.h"

namespace ui {

void ApplyLanguageFont(FontRequest& font, Language language) {
    LOGFONTA lf = {};
    std::strncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    lf.lfCharSet = font.charset;
    ::ApplyLanguageFont(lf, language);
    font.face = lf.lfFaceName;
    font.charset = lf.lfCharSet;
}

Font CreateFontFor(const FontRequest& font, int dpi) {
    LOGFONTA lf = {};
    // The height is a 96-DPI value, so at 120 DPI a height of -11 becomes -14.
    lf.lfHeight = Scale(font.height, dpi);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = font.charset;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    std::strncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
    return Font(CreateFontIndirectA(&lf));
}

}  // namespace ui
