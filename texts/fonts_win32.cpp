#include "texts/fonts_win32.h"

#include <algorithm>
#include <new>

namespace {

std::string g_interfaceFont = "Arial";

// The desktop window's device context, released on every path out.
class DesktopDc {
public:
    DesktopDc() : window_(GetDesktopWindow()), dc_(GetDC(window_)) {}
    ~DesktopDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    DesktopDc(const DesktopDc&) = delete;
    DesktopDc& operator=(const DesktopDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

int CALLBACK AppendCharsetName(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM list) {
    // Nothing may leave a GDI callback; a list that cannot grow ends the enumeration.
    try {
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(CharsetName(font->lfCharSet));
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

template <typename Char, std::size_t N>
void CopyFaceName(Char (&target)[N], std::string_view face) {
    const std::size_t length = std::min(face.size(), N - 1);
    for (std::size_t i = 0; i < length; ++i)
        target[i] = static_cast<Char>(static_cast<unsigned char>(face[i]));
    target[length] = 0;
}

}  // namespace

void ListFontCharsetsOn(HDC dc, std::string_view faceName, std::vector<std::string>& list) {
    LOGFONTA query = {};
    // An empty name would enumerate every face; a longer one would lose its terminating zero (or be
    // cut to another face's name), as would one with a zero inside.
    if (!dc || faceName.empty() || faceName.size() >= sizeof query.lfFaceName ||
        faceName.find('\0') != std::string_view::npos) {
        return;
    }
    CopyFaceName(query.lfFaceName, faceName);
    query.lfCharSet = DEFAULT_CHARSET;  // every character set the face has
    EnumFontFamiliesExA(dc, &query, AppendCharsetName, reinterpret_cast<LPARAM>(&list), 0);
}

void ListFontCharsets(std::string_view faceName, std::vector<std::string>& list) {
    DesktopDc dc;
    ListFontCharsetsOn(dc.get(), faceName, list);
}

bool FontHasCharset(std::string_view faceName, std::string_view charsetName) {
    std::vector<std::string> charsets;
    ListFontCharsets(faceName, charsets);
    return std::find(charsets.begin(), charsets.end(), charsetName) != charsets.end();
}

void ChooseInterfaceFont() { g_interfaceFont = ChooseInterfaceFace(FontHasCharset); }

const std::string& InterfaceFontName() { return g_interfaceFont; }

void ApplyLanguageFont(LOGFONTW& font, Language language) {
    CopyFaceName(font.lfFaceName, g_interfaceFont);
    font.lfCharSet = static_cast<BYTE>(LanguageCharset(language));
}

void ApplyLanguageFont(LOGFONTA& font, Language language) {
    CopyFaceName(font.lfFaceName, g_interfaceFont);
    font.lfCharSet = static_cast<BYTE>(LanguageCharset(language));
}
