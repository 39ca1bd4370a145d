/*
 * The installer's main window on Win32: it builds its panels, labels, the Update and Close buttons
 * and five owner-drawn, subclassed language buttons, places them from layout tables scaled to the
 * screen DPI, and dispatches their messages. Creation runs through Create, then WM_CREATE into
 * FormCreate and CreateComponents; the first WM_SHOWWINDOW runs FormShow, which picks the offered
 * flags and the starting language. SetInterfaceLanguage rebuilds fonts and every caption, and is
 * called again from flag clicks. The flag buttons keep their latched state in FlagButton.pressed,
 * which only this window changes. The run reports through the main label and a window timer that
 * appends the percentage, and a close asked for while running_ is held back.
 */
#include "ui/frm_main_patcher_win32.h"

#include <iterator>

#include "profile/build_config.h"
#include "profile/patch_kinds.h"
#include "profile/product_profile.h"
#include "engine/catalogue.h"
#include "host/tkod.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/layout.h"
#include "ui/window_win32.h"

namespace ui {

namespace {

using namespace main_ids;

// No WS_SYSMENU and no sizing frame: the caption shows no close box and the window keeps its
// computed size.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets dialog-style Tab navigation reach the controls inside the panels;
// WS_EX_APPWINDOW puts the window on the taskbar.
constexpr DWORD kMainExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The five language buttons in their one order: creation and tab order, the order layout::kFlagLefts
// gives their places in, and the order a click reads their pressed state in.
struct FlagButtonDefinition {
    int id;
    Flag image;
    Language language;
    const wchar_t* name;  // the accessible name; the face shows only the flag
};
constexpr FlagButtonDefinition kFlagButtons[kFlagCount] = {
    {btnPolski, Flag::Polish, kPolish, L"Polski"},
    {btnAngielski, Flag::English, kEnglish, L"English"},
    {btnNiemiecki, Flag::German, kGerman, L"Deutsch"},
    {btnFrancuski, Flag::French, kFrench, L"Fran\u00e7ais"},
    {btnWloski, Flag::Italian, kItalian, L"Italiano"},
};
// Keeps the position table and the button table the same length.
static_assert(std::size(layout::kFlagLefts) == kFlagCount);
// Index 0 is Polish and index 1 English; the loops below treat every index above 1 as an extra
// product language.
constexpr std::size_t kPolishFlag = 0;
constexpr std::size_t kEnglishFlag = 1;

// -1 for any id that is not a flag button, which OnCommand and DrawFlagButton use to skip other
// controls.
int FlagIndexOfId(int id) {
    for (int i = 0; i < kFlagCount; ++i) {
        if (kFlagButtons[i].id == id) return i;
    }
    return -1;
}

// Falls back to 96 when no screen DC can be had or it reports no resolution.
int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// The flag as a 16-colour device-independent bitmap.
Bitmap MakeFlagBitmap(Flag flag) {
    // Header and 16-entry colour table laid out back to back, as BITMAPINFO with a colour table
    // expects.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[16];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = layout::kFlagImageWidth;
    info.header.biHeight = -layout::kFlagImageHeight;  // top-down rows
    info.header.biPlanes = 1;
    // Four bits per pixel: each byte holds two palette indices.
    info.header.biBitCount = 4;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 16;
    for (std::size_t i = 0; i < 16; ++i) {
        // RGBQUAD stores blue, green, red, in that order.
        info.colours[i] = {kStandardPalette[i].blue, kStandardPalette[i].green, kStandardPalette[i].red, 0};
    }
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the handle is returned as it is, undrawn.
    if (!bitmap || !bits) return Bitmap(bitmap);
    FlagPixels pixels = DrawFlag(flag);
    // DIB rows are padded to whole 32-bit words: 32 pixels x 4 bits = 128 bits, (128 + 31) / 32 =
    // 4 words, 16 bytes.
    constexpr int kStride = ((layout::kFlagImageWidth * 4 + 31) / 32) * 4;
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < layout::kFlagImageHeight; ++y) {
        for (int x = 0; x < layout::kFlagImageWidth; x += 2) {
            std::size_t at = static_cast<std::size_t>(y * layout::kFlagImageWidth + x);
            // The left pixel of each pair goes in the high nibble; the loop pairs pixels and so
            // needs an even width.
            rows[y * kStride + x / 2] = static_cast<std::uint8_t>(pixels[at] << 4 | pixels[at + 1]);
        }
    }
    GdiFlush();
    return Bitmap(bitmap);
}

}  // namespace

// hwnd_ is cleared on WM_NCDESTROY, so a window already destroyed is not destroyed again here.
TfrmMainPatcher::~TfrmMainPatcher() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool TfrmMainPatcher::Create(HINSTANCE instance, HICON icon) {
    instance_ = instance;
    dpi_ = ScreenDpi();
    RegisterPanelClass(instance);
    RegisterObjectClass(instance, kMainWindowClass, &ObjectWindowProc<TfrmMainPatcher>, icon);

    // The scaled client size is grown by AdjustWindowRectEx to the outer size the caption and
    // border need.
    RECT rc = {0, 0, Scale(layout::kMainClientWidth, dpi_), Scale(layout::kMainClientHeight, dpi_)};
    AdjustWindowRectEx(&rc, kMainStyle, FALSE, kMainExStyle);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // Screen size stands in if the work area cannot be read; the window is centred on it, e.g.
    // work width 1920 and window width 500 give left 710.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int left = work.left + (work.right - work.left - width) / 2;
    int top = work.top + (work.bottom - work.top - height) / 2;
    // The design-time caption; FormShow replaces it before anyone sees it.
    CreateWindowExW(kMainExStyle, kMainWindowClass, L"Instalator", kMainStyle, left, top, width, height,
                    nullptr, nullptr, instance, this);
    // WM_CREATE, and with it FormCreate, has already run inside CreateWindowExW; FormShow waits
    // for the first WM_SHOWWINDOW.
    return hwnd_ != nullptr;
}

void TfrmMainPatcher::FormCreate() {
    // A fresh run state makes ClosingText report none, so the welcome text is shown until a run
    // finishes.
    runState_ = RunState{};
    CreateComponents();
}

void TfrmMainPatcher::CreateComponents() {
    // A working copy: MoveFlagButton changes it, and Layout reuses it after a DPI change.
    for (std::size_t i = 0; i < kFlagCount; ++i) flagLefts_[i] = layout::kFlagLefts[i];
    windowFontRequest_ = {"Arial", layout::kWindowFontHeight, false, DEFAULT_CHARSET};
    titleFontRequest_ = {"Arial", layout::kTitleFontHeight, true, DEFAULT_CHARSET};
    stepFontRequest_ = {"Arial", layout::kTitleFontHeight, false, DEFAULT_CHARSET};
    mainFontRequest_ = {"Arial", layout::kWindowFontHeight, false, DEFAULT_CHARSET};
    // The chooser starts with the East European character set, which holds the Polish letter of
    // its fixed caption.
    chooserFontRequest_ = {"Arial", layout::kWindowFontHeight, false, EASTEUROPE_CHARSET};

    // Creation order is the tab order: pnlTop, pnlBottom (btnUpdate, btnZamknij), pnlIntro (flags).
    pnlMain_ = CreatePanel(hwnd_, pnlMain, GetSysColor(COLOR_BTNFACE), WS_CLIPCHILDREN);
    pnlTop_ = CreatePanel(pnlMain_, pnlTop, kWhite, WS_CLIPCHILDREN);
    pnlBottom_ = CreatePanel(pnlMain_, pnlBottom, GetSysColor(COLOR_BTNFACE), WS_CLIPCHILDREN);
    pnlIntro_ = CreatePanel(pnlMain_, pnlIntro, GetSysColor(COLOR_BTNFACE), WS_CLIPCHILDREN);

    lblTytul_ = CreateChild(pnlTop_, L"STATIC", lblTytul, SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    lblKrok_ = CreateChild(pnlTop_, L"STATIC", lblKrok, SS_LEFTNOWORDWRAP | SS_NOPREFIX);

    Bevel1_ = CreateChild(pnlBottom_, L"STATIC", Bevel1, SS_OWNERDRAW);
    // WS_GROUP starts a new tab group here, so arrow keys do not wander into the panels before it.
    btnUpdate_ = CreateChild(pnlBottom_, L"BUTTON", btnUpdate, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON);
    btnZamknij_ = CreateChild(pnlBottom_, L"BUTTON", btnZamknij, WS_TABSTOP | BS_PUSHBUTTON);

    lblMain_ = CreateChild(pnlIntro_, L"STATIC", lblMain, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL);
    lblWersjaSpecjalna_ =
        CreateChild(pnlIntro_, L"STATIC", lblWersjaSpecjalna, SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    lblJezyk_ = CreateChild(pnlIntro_, L"STATIC", lblJezyk, SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    SetCaption(lblJezyk_, kLanguageChooserCaption);
    for (std::size_t i = 0; i < kFlagCount; ++i) {
        FlagButton& b = flags_[i];
        b.hwnd = CreateChild(pnlIntro_, L"BUTTON", kFlagButtons[i].id,
                             WS_TABSTOP | BS_OWNERDRAW | (i == 0 ? WS_GROUP : 0));
        b.image = MakeFlagBitmap(kFlagButtons[i].image);
        // Subclassed through user32 alone: the installer imports nothing from comctl32, whose
        // loading at process start would happen before the library search is restricted.
        SetWindowLongPtrW(b.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&b));
        // The original button procedure is kept so FlagSubclassProc can pass every other message
        // on.
        b.buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            b.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TfrmMainPatcher::FlagSubclassProc)));
        SetWindowTextW(b.hwnd, kFlagButtons[i].name);
    }
    // Design-time state: Polish pressed; German, French and Italian disabled and hidden.
    flags_[kPolishFlag].pressed = true;
    for (std::size_t i = kEnglishFlag + 1; i < kFlagCount; ++i) {
        EnableWindow(flags_[i].hwnd, FALSE);
        ShowWindow(flags_[i].hwnd, SW_HIDE);
    }
    // DefDlgProcW makes Update the default button, so Enter clicks it.
    SendMessageW(hwnd_, DM_SETDEFID, btnUpdate, 0);
    // Placement before fonts: ApplyFonts auto-sizes labels at the corners Layout gave them.
    Layout();
    ApplyFonts();
}

void TfrmMainPatcher::Layout() {
    using namespace layout;
    RECT client;
    GetClientRect(hwnd_, &client);
    // pnlMain takes the client area as it is; the client was already scaled in Create.
    SetWindowPos(pnlMain_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
    PlaceScaled(pnlTop_, kPnlTop.left, kPnlTop.top, kPnlTop.width, kPnlTop.height, dpi_);
    PlaceScaled(pnlBottom_, kPnlBottom.left, kPnlBottom.top, kPnlBottom.width, kPnlBottom.height, dpi_);
    PlaceScaled(pnlIntro_, kPnlIntro.left, kPnlIntro.top, kPnlIntro.width, kPnlIntro.height, dpi_);
    PlaceScaled(lblTytul_, kLblTytul.left, kLblTytul.top, kLblTytul.width, kLblTytul.height, dpi_);
    PlaceScaled(Bevel1_, kBevel1.left, kBevel1.top, kBevel1.width, kBevel1.height, dpi_);
    PlaceScaled(btnUpdate_, kBtnUpdate.left, kBtnUpdate.top, kBtnUpdate.width, kBtnUpdate.height, dpi_);
    PlaceScaled(btnZamknij_, kBtnZamknij.left, kBtnZamknij.top, kBtnZamknij.width, kBtnZamknij.height, dpi_);
    PlaceScaled(lblMain_, kLblMain.left, kLblMain.top, kLblMain.width, kLblMain.height, dpi_);
    for (std::size_t i = 0; i < kFlagCount; ++i) {
        PlaceScaled(flags_[i].hwnd, flagLefts_[i], kFlagTop, kFlagWidth, kFlagHeight, dpi_);
    }
    // Auto-sized labels keep their corner and take their text's size.
    PlaceScaled(lblKrok_, kLblKrokLeft, kLblKrokTop, 0, 0, dpi_);
    PlaceScaled(lblWersjaSpecjalna_, kLblWersjaSpecjalnaLeft, kLblWersjaSpecjalnaTop, 0, 0, dpi_);
    PlaceScaled(lblJezyk_, kLblJezykLeft, kLblJezykTop, 0, 0, dpi_);
}

void TfrmMainPatcher::ApplyFonts() {
    // All five fonts are rebuilt from their requests and dpi_, so this is called again after every
    // language or DPI change.
    windowFont_ = CreateFontFor(windowFontRequest_, dpi_);
    titleFont_ = CreateFontFor(titleFontRequest_, dpi_);
    stepFont_ = CreateFontFor(stepFontRequest_, dpi_);
    mainFont_ = CreateFontFor(mainFontRequest_, dpi_);
    chooserFont_ = CreateFontFor(chooserFontRequest_, dpi_);
    auto set = [](HWND control, const Font& font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    };
    // Controls without a font of their own follow the window's font.
    for (HWND control : {hwnd_, btnUpdate_, btnZamknij_, lblWersjaSpecjalna_}) set(control, windowFont_);
    for (const FlagButton& b : flags_) set(b.hwnd, windowFont_);
    set(lblTytul_, titleFont_);
    set(lblKrok_, stepFont_);
    set(lblMain_, mainFont_);
    set(lblJezyk_, chooserFont_);
    // Sizes are measured after the fonts are assigned, so they match what the labels draw.
    AutoSizeLabel(lblKrok_, stepFont_);
    AutoSizeLabel(lblWersjaSpecjalna_, windowFont_);
    AutoSizeLabel(lblJezyk_, chooserFont_);
}

void TfrmMainPatcher::AutoSizeLabel(HWND label, const Font& font) {
    std::wstring text = CaptionOf(label);
    RECT rc = {0, 0, 0, 0};
    {
        WindowDc dc(label);
        dc.Select(font.get());
        // Empty text is measured as a space, so the label keeps one line's height while its width
        // becomes 0.
        DrawTextW(dc.get(), text.empty() ? L" " : text.c_str(), -1, &rc,
                  DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    }
    // SWP_NOMOVE keeps the label's top-left corner and changes only its size.
    SetWindowPos(label, nullptr, 0, 0, text.empty() ? 0 : rc.right, rc.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The parent is repainted so a label that shrank leaves no old text behind.
    InvalidateRect(GetParent(label), nullptr, TRUE);
}

void TfrmMainPatcher::MoveFlagButton(std::size_t index, int left) {
    // Remembered so the next Layout (after a DPI change) keeps the moved position.
    flagLefts_[index] = left;
    PlaceScaled(flags_[index].hwnd, left, layout::kFlagTop, layout::kFlagWidth, layout::kFlagHeight, dpi_);
}

void TfrmMainPatcher::FormShow() {
    const ProductProfile& profile = CurrentProductProfile();
    const BuildConfiguration& config = Configuration();
    // Offer the product language's button, moved next to the Polish one.
    for (std::size_t i = kEnglishFlag; i < kFlagCount; ++i) {
        bool offered = kFlagButtons[i].language == profile.productLanguage;
        EnableWindow(flags_[i].hwnd, offered);
        ShowWindow(flags_[i].hwnd, offered ? SW_SHOWNA : SW_HIDE);
        if (offered && i != kEnglishFlag) MoveFlagButton(i, layout::kFlagLefts[kEnglishFlag]);
    }
    EnableWindow(flags_[kPolishFlag].hwnd, TRUE);
    ShowWindow(flags_[kPolishFlag].hwnd, SW_SHOWNA);
    // The locale's language when the product translates it, else what the options prefer.
    Language language = GetLocaleLanguage();
    if (profile.productLanguage != language) {
        language =
            config.options.PreferProductLanguage ? profile.productLanguage : profile.defaultInterfaceLanguage;
    }
    SetInterfaceLanguage(language);
    // Runs after the loop, so these two patch kinds hide English even when it is the product
    // language.
    if (config.patchKind == kPatchKindChooseFolder || config.patchKind == kPatchKindWithoutEnglish) {
        EnableWindow(flags_[kEnglishFlag].hwnd, FALSE);
        ShowWindow(flags_[kEnglishFlag].hwnd, SW_HIDE);
    }
    if (config.options.ShowSpecialEdition) ShowSpecialEdition();
}

void TfrmMainPatcher::SetInterfaceLanguage(Language language) {
    const BuildConfiguration& config = Configuration();
    // An entry outside 1..kEntryCount becomes 0, which gives empty title and release texts below.
    const int entry =
        config.productEntry >= 1 && config.productEntry <= kEntryCount ? config.productEntry : 0;
    interfaceLanguage_ = language;
    // Languages without a button (Spanish, Russian, Hungarian) leave every button up.
    for (std::size_t i = 0; i < kFlagCount; ++i) SetFlagPressed(i, kFlagButtons[i].language == language);
    // The title column follows from the language wherever a title is fetched (EntryTitleText).
    if (frmPytanie_) frmPytanie_->SetLanguage(language);
    // The title and the language chooser's caption keep the Polish character set in every language.
    ApplyLanguageFont(windowFontRequest_, language);
    // The title and chooser fonts take the Polish settings whatever the language, unlike the other
    // three.
    ApplyLanguageFont(titleFontRequest_, kPolish);
    ApplyLanguageFont(stepFontRequest_, language);
    ApplyLanguageFont(mainFontRequest_, language);
    ApplyLanguageFont(chooserFontRequest_, kPolish);
    ApplyFonts();
    // Captions; the application title follows the window's.
    std::u16string title = entry ? EntryTitleText(entry, language) : u"";
    std::u16string release = entry ? EntryReleaseText(entry) : u"";
    std::u16string caption = FormatText(language, TextId::WindowTitle, {title});
    SetCaption(hwnd_, caption);
    SetApplicationTitle(AsWide(caption));
    SetCaption(lblTytul_, caption);
    // lblKrok changes length with the language, so it is auto-sized again right after.
    SetCaption(lblKrok_, FormatText(language, TextId::VersionLine, {release}));
    AutoSizeLabel(lblKrok_, stepFont_);
    SetCaption(btnUpdate_, Text(language, TextId::Update));
    SetCaption(btnZamknij_, Text(language, TextId::Finish));
    openDialogTitle_ = AsWide(Text(language, TextId::OpenDialogTitle));
    // The main label: the last run's closing text, or the opening text before any run finished.
    if (std::optional<TextId> closing = ClosingText(runState_)) {
        SetMainLabel(Text(language, *closing));
    } else {
        SetMainLabel(FormatText(language, TextId::Welcome, {title, release}));
    }
}

void TfrmMainPatcher::LanguageButtonsClick() {
    // The first pressed button decides; OnFlagClicked leaves at most one pressed.
    for (std::size_t i = 0; i < kFlagCount; ++i) {
        if (flags_[i].pressed) {
            SetInterfaceLanguage(kFlagButtons[i].language);
            return;
        }
    }
    // None pressed: the user released the pressed button; the language stays.
}

void TfrmMainPatcher::btnUpdateClick() {
    // A click that reaches a disabled button (a posted message can) never starts a second run.
    if (running_ || !IsWindowEnabled(btnUpdate_)) return;
    RunUpdate();
}

void TfrmMainPatcher::btnZamknijClick() {
    if (!IsWindowEnabled(btnZamknij_)) return;
    // Sent, so the WM_CLOSE handling, including its deferral during a run, is done before this
    // returns.
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TfrmMainPatcher::OnFlagClicked(std::size_t index) {
    // Posted clicks can reach hidden or disabled flags; they are ignored.
    if (!IsWindowEnabled(flags_[index].hwnd) || !IsWindowVisible(flags_[index].hwnd)) return;
    // One group, all buttons may be up: a click on the pressed button releases it, a click on
    // another presses it and releases the rest.
    bool press = !flags_[index].pressed;
    for (std::size_t i = 0; i < kFlagCount; ++i) SetFlagPressed(i, press && i == index);
    LanguageButtonsClick();
}

void TfrmMainPatcher::SetFlagPressed(std::size_t index, bool pressed) {
    // Unchanged states cause no repaint.
    if (flags_[index].pressed == pressed) return;
    flags_[index].pressed = pressed;
    InvalidateRect(flags_[index].hwnd, nullptr, TRUE);
}

void TfrmMainPatcher::ShowSpecialEdition() {
    const std::string text = TKod::Decode(Configuration().options.SpecialEditionText,
                                          CurrentProductProfile().appId, false, kSpecialEditionMode);
    SetCaption(lblWersjaSpecjalna_, FromSystemCodePage(text));
    AutoSizeLabel(lblWersjaSpecjalna_, windowFont_);
}

void TfrmMainPatcher::AppendToMainLabel(std::u16string_view text) {
    // Reads the control's current caption and writes it back with the text appended.
    std::u16string caption = MainLabel();
    caption += text;
    SetMainLabel(caption);
}

void TfrmMainPatcher::SetMainLabel(std::u16string_view text) { SetCaption(lblMain_, text); }
std::u16string TfrmMainPatcher::MainLabel() const { return AsUtf16(CaptionOf(lblMain_)); }

void TfrmMainPatcher::ShowMessage(std::u16string_view text) {
    // Without a question window the message is not shown at all.
    if (frmPytanie_) frmPytanie_->Ask(hwnd_, text, QuestionMode::Ok);
}

void TfrmMainPatcher::ProcessMessages() { ProcessPendingMessages(hwnd_); }

void TfrmMainPatcher::EnableRunButtons(bool enabled) {
    EnableWindow(btnUpdate_, enabled);
    EnableWindow(btnZamknij_, enabled);
}

void TfrmMainPatcher::FocusCloseButton() {
    // lParam TRUE makes wParam the control's handle; WM_NEXTDLGCTL also moves the default-button
    // highlight.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(btnZamknij_), TRUE);
}

void TfrmMainPatcher::StartProgress(std::u16string_view label) {
    // The label as it stands is saved so each timer tick rebuilds it with the new percentage
    // instead of appending to the last one.
    savedLabelText_ = label;
    SetTimer(hwnd_, kTimerPostepProcId, layout::kTimerIntervalMs, nullptr);
}

void TfrmMainPatcher::StopProgress() { KillTimer(hwnd_, kTimerPostepProcId); }

void TfrmMainPatcher::TimerPostepProcTimer() {
    // E.g. a saved line ending in a file name and progressPercent_ 42 shows that line followed by
    // "42%".
    std::string percent = std::to_string(progressPercent_) + "%";
    SetMainLabel(savedLabelText_ + std::u16string(percent.begin(), percent.end()));
}

void TfrmMainPatcher::OnCommand(int id, int code) {
    if (id == btnUpdate && code == BN_CLICKED) {
        btnUpdateClick();
    } else if (id == btnZamknij && code == BN_CLICKED) {
        btnZamknijClick();
    } else if (int flag = FlagIndexOfId(id); flag >= 0 && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
        OnFlagClicked(static_cast<std::size_t>(flag));
    }
}

LRESULT TfrmMainPatcher::OnCtlColor(HDC dc, HWND control) {
    // Colours come from the control's parent panel, so labels on the white top panel get a white
    // background.
    HWND panel = GetParent(control);
    SetBkColor(dc, PanelColour(panel));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(PanelBrush(panel));
}

void TfrmMainPatcher::DrawFlagButton(const DRAWITEMSTRUCT& item) {
    int index = FlagIndexOfId(static_cast<int>(item.CtlID));
    if (index < 0) return;
    const FlagButton& b = flags_[static_cast<std::size_t>(index)];
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    // Drawn down when latched or while the mouse holds it.
    bool down = b.pressed || (item.itemState & ODS_SELECTED);
    if (b.pressed) {
        // A pressed flat button shows the dithered highlight of a latched button.
        static const WORD kDither[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        // A monochrome pattern brush: its bits take the text and background colours set just
        // below.
        Bitmap pattern(CreateBitmap(8, 8, 1, 1, kDither));
        Brush brush(CreatePatternBrush(pattern.get()));
        COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
        COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        FillRect(dc, &rc, brush.get());
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    } else {
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    }
    // Sunken when down; raised only while hovered and enabled; flat otherwise.
    if (down) {
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    } else if (b.hot && !(item.itemState & ODS_DISABLED)) {
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
    }
    // The image is scaled to the DPI and centred, shifted one pixel right and down when down, e.g.
    // a 36-pixel-wide button and a 32-pixel image give x = left + 2, or + 3 when down.
    int w = Scale(layout::kFlagImageWidth, dpi_), h = Scale(layout::kFlagImageHeight, dpi_);
    int x = rc.left + (rc.right - rc.left - w) / 2 + (down ? 1 : 0);
    int y = rc.top + (rc.bottom - rc.top - h) / 2 + (down ? 1 : 0);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, b.image.get());
    // COLORONCOLOR copies palette pixels without blending when the image is stretched.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, w, h, memory, 0, 0, layout::kFlagImageWidth, layout::kFlagImageHeight, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    // No focus rectangle while keyboard cues are hidden.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rc;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

LRESULT CALLBACK TfrmMainPatcher::FlagSubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* b = reinterpret_cast<FlagButton*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Before the user data is set or after WM_NCDESTROY there is no FlagButton to use.
    if (b == nullptr || b->buttonProc == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
        // The latched state is what BM_GETCHECK reports, which the test driver's IsPressed reads.
        case BM_GETCHECK: return b->pressed ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK: return 0;  // the window alone decides which flag is pressed
        case WM_MOUSEMOVE:
            // TrackMouseEvent is armed once per entry, so WM_MOUSELEAVE arrives to clear the
            // hover.
            if (!b->hot) {
                b->hot = true;
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            b->hot = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_NCDESTROY: {
            // The original procedure is restored and the pointer cleared before the last message
            // is passed on, so nothing reaches this procedure after destruction.
            WNDPROC buttonProc = b->buttonProc;
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProc));
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            b->buttonProc = nullptr;
            return CallWindowProcW(buttonProc, hwnd, message, wparam, lparam);
        }
        default: break;
    }
    return CallWindowProcW(b->buttonProc, hwnd, message, wparam, lparam);
}

LRESULT TfrmMainPatcher::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: FormCreate(); return 0;
        case WM_SHOWWINDOW:
            // FormShow runs only on the first show; later shows do not reset the language.
            if (wparam && !shown_) {
                shown_ = true;
                FormShow();
            }
            break;
        case WM_COMMAND: OnCommand(LOWORD(wparam), HIWORD(wparam)); return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return OnCtlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            // Every owner-drawn button here is a flag; DrawFlagButton ignores other ids.
            if (item.CtlType == ODT_BUTTON) {
                DrawFlagButton(item);
            } else if (item.CtlID == static_cast<UINT>(Bevel1)) {
                // A top line: shadow above highlight, the etched separator of the button bar.
                FillRect(item.hDC, &item.rcItem, PanelBrush(GetParent(item.hwndItem)));
                RECT line = item.rcItem;
                line.bottom = line.top + 2;
                DrawEdge(item.hDC, &line, EDGE_ETCHED, BF_TOP);
            }
            return TRUE;
        }
        case WM_TIMER:
            if (wparam == kTimerPostepProcId) TimerPostepProcTimer();
            return 0;
        case WM_DPICHANGED: {
            // The new DPI is taken, the suggested rectangle applied, and then placement, fonts and
            // the question dialog follow it.
            dpi_ = HIWORD(wparam);
            const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            ApplyFonts();
            if (frmPytanie_) frmPytanie_->SetDpi(dpi_);
            return 0;
        }
        case WM_CLOSE:
            // A close asked for in the middle of a run happens when the run is over: the run's
            // window must outlive it.
            if (running_) {
                closeRequested_ = true;
                return 0;
            }
            DestroyWindow(hwnd_);  // closing is always allowed
            return 0;
        // Ends the message loop.
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_NCDESTROY: {
            // hwnd_ is cleared only after default processing, so the destructor never destroys a
            // window already gone.
            LRESULT r = DefDlgProcW(hwnd_, message, wparam, lparam);
            hwnd_ = nullptr;
            return r;
        }
        default: break;
    }
    // DefDlgProcW supplies the dialog keyboard handling: Tab between controls, Enter for the
    // default button.
    return DefDlgProcW(hwnd_, message, wparam, lparam);
}

}  // namespace ui
