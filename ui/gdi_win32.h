#pragma once
// Owning wrappers for the GDI handles the windows create, and the window fonts they are made from.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "texts/language.h"

namespace ui {

// Owns one GDI object (font, bitmap, brush). Move-only.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { Reset(nullptr); }

    Handle get() const { return handle_; }
    void Reset(Handle handle) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Brush = GdiObject<HBRUSH>;

// A device context of a window, released on destruction, with one object selected into it.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDc() {
        if (old_) SelectObject(dc_, old_);
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }
    void Select(HGDIOBJ object) {
        HGDIOBJ previous = SelectObject(dc_, object);
        if (!old_) old_ = previous;
    }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The font a control asks for, at 96 DPI: what CreateFontFor makes its font from. The face name and
// charset follow the interface language (ApplyLanguageFont); height and weight are the control's own.
struct FontRequest {
    std::string face = "Arial";
    int height = -11;
    bool bold = false;
    std::uint8_t charset = DEFAULT_CHARSET;
};

// Sets the face to the interface font and the charset to the language's (the text room's
// ApplyLanguageFont, on a control's request).
void ApplyLanguageFont(FontRequest& font, Language language);
Font CreateFontFor(const FontRequest& font, int dpi);

// A value given in 96-DPI pixels, at `dpi`.
inline int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

}  // namespace ui
