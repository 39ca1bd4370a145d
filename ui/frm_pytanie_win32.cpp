/*
 * A modal question box. Create builds a hidden popup with three push buttons and a centred label,
 * all placed by DPI. Ask fits the label to the text, shows only the buttons the mode uses and
 * centres the box over the owner. It then disables the owner and runs its own message loop until a
 * button, Esc or the close box calls Close, and returns the result. The default captions come from
 * SetLanguage, and ApplyModeCaptions swaps in the mode's own captions while a message is up;
 * mode_, language_ and showing_ are the state these steps share.
 */
#include "ui/frm_pytanie_win32.h"

#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/layout.h"
#include "ui/window_win32.h"

namespace ui {

namespace {

// OuterSize measures with these same styles, so they must stay equal to what CreateWindowExW is
// given, or the client area comes out the wrong size.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// The label wraps like an edit control, so a path with no space still breaks inside the width.
constexpr UINT kLabelDrawFlags = DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL;

using namespace question_ids;

// btnNie is shown in every mode but the plain message.
bool ShowsNo(QuestionMode mode) {
    // QuestionMode::Ok is the only mode left out: it shows btnTak alone.
    return mode == QuestionMode::YesNo || mode == QuestionMode::OkCancel || mode == QuestionMode::YesNoCancel;
}

// Outer size of a window whose client area is `width` x `height`.
SIZE OuterSize(int width, int height) {
    RECT rc = {0, 0, width, height};
    AdjustWindowRectEx(&rc, kDialogStyle, FALSE, kDialogExStyle);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

}  // namespace

TfrmPytanie::~TfrmPytanie() {
    if (hwnd_) DestroyWindow(hwnd_);
}

bool TfrmPytanie::Create(HINSTANCE instance, HWND owner, int dpi) {
    dpi_ = dpi;
    // hwnd_ is tested below instead of CreateWindowExW's result, since the object procedure,
    // handed `this`, is what fills it in.
    RegisterObjectClass(instance, kQuestionWindowClass, &ObjectWindowProc<TfrmPytanie>, nullptr);
    SIZE outer = OuterSize(Scale(layout::kQuestionDesignClientWidth, dpi),
                           Scale(layout::kQuestionDesignClientHeight, dpi));
    CreateWindowExW(kDialogExStyle, kQuestionWindowClass, L"", kDialogStyle, 0, 0, outer.cx, outer.cy, owner,
                    nullptr, instance, this);
    if (!hwnd_) return false;
    // Declaration order is the tab order: btnTak, btnNie, btnAnuluj.
    constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
    btnTak_ = CreateChild(hwnd_, L"BUTTON", btnTak, kButton | WS_GROUP);
    btnNie_ = CreateChild(hwnd_, L"BUTTON", btnNie, kButton);
    btnAnuluj_ = CreateChild(hwnd_, L"BUTTON", btnAnuluj, kButton);
    lblPytanie_ = CreateChild(hwnd_, L"STATIC", lblPytanie, SS_CENTER | SS_NOPREFIX | SS_EDITCONTROL);
    const HWND buttons[3] = {btnTak_, btnNie_, btnAnuluj_};
    for (int i = 0; i < 3; ++i) {
        PlaceScaled(buttons[i], layout::kQuestionDesignButtonLefts[i], layout::kQuestionDesignButtonTop,
                    layout::kQuestionButtonWidth, layout::kQuestionButtonHeight, dpi);
    }
    // Zero size here; Ask sizes the label to each message.
    PlaceScaled(lblPytanie_, layout::kQuestionLabelLeft, layout::kQuestionLabelTop, 0, 0, dpi);
    // Enter presses btnTak through DefDlgProcW's default-button handling.
    SendMessageW(hwnd_, DM_SETDEFID, btnTak, 0);
    ApplyFont();
    return true;
}

QuestionMetrics TfrmPytanie::Metrics() const {
    return {Scale(layout::kQuestionLabelLeft, dpi_),   Scale(layout::kQuestionLabelTop, dpi_),
            Scale(layout::kQuestionButtonWidth, dpi_), Scale(layout::kQuestionButtonHeight, dpi_),
            Scale(layout::kQuestionButtonGap, dpi_),   Scale(layout::kQuestionButtonBottomMargin, dpi_),
            Scale(layout::kQuestionBelowButtons, dpi_)};
}

void TfrmPytanie::ApplyFont() {
    // The height is set again before every font is made, whatever ApplyLanguageFont changed in the
    // request.
    fontRequest_.height = layout::kQuestionFontHeight;
    font_ = CreateFontFor(fontRequest_, dpi_);
    for (HWND control : {hwnd_, btnTak_, btnNie_, btnAnuluj_, lblPytanie_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
}

void TfrmPytanie::SetDpi(int dpi) {
    dpi_ = dpi;
    ApplyFont();
}

void TfrmPytanie::SetLanguage(Language language) {
    language_ = language;
    ApplyLanguageFont(fontRequest_, language);
    ApplyFont();
    SetCaption(hwnd_, ForcedText(language, TextId::Attention));
    SetCaption(btnTak_, Text(language, TextId::Yes));
    SetCaption(btnNie_, Text(language, TextId::No));
    SetCaption(btnAnuluj_, Text(language, TextId::Cancel));
    // A language change while a message is shown keeps the message's own button captions.
    if (showing_) ApplyModeCaptions();
}

void TfrmPytanie::ApplyModeCaptions() {
    if (mode_ == QuestionMode::Ok || mode_ == QuestionMode::OkCancel) SetWindowTextW(btnTak_, L"OK");
    // In OkCancel mode btnNie takes btnAnuluj's current caption, so btnAnuluj must be captioned
    // first, as SetLanguage does.
    if (mode_ == QuestionMode::OkCancel) SetWindowTextW(btnNie_, CaptionOf(btnAnuluj_).c_str());
}

int TfrmPytanie::Ask(HWND owner, std::u16string_view text, QuestionMode mode) {
    // Returns 0 if the window was never created or a second Ask arrives through the nested loop
    // while one is showing.
    if (!hwnd_ || showing_) return 0;
    mode_ = mode;

    // Fit the label: the text's width on one line up to the maximum, then wrapped in that width.
    std::wstring message = AsWide(text);
    int maxWidth = Scale(layout::kQuestionLabelMaxWidth, dpi_);
    int textWidth = 0, textHeight = 0;
    {
        WindowDc dc(lblPytanie_);
        dc.Select(font_.get());
        RECT line = {0, 0, 0x7FFF, 0x7FFF};
        DrawTextW(dc.get(), message.c_str(), static_cast<int>(message.size()), &line,
                  DT_CALCRECT | kLabelDrawFlags);
        // Example: a message 500 px wide on one line with a 400 px maximum gives width 400, and
        // the second pass counts the wrapped lines' height in that width.
        textWidth = line.right < maxWidth ? line.right : maxWidth;
        RECT wrapped = {0, 0, textWidth, 0x7FFF};
        DrawTextW(dc.get(), message.c_str(), static_cast<int>(message.size()), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | kLabelDrawFlags);
        // An empty message reserves no label height in LayoutQuestion.
        textHeight = message.empty() ? 0 : wrapped.bottom;
    }
    QuestionMetrics m = Metrics();
    QuestionGeometry g = LayoutQuestion(textWidth, textHeight, mode, m);
    SetWindowTextW(lblPytanie_, message.c_str());
    SetWindowPos(lblPytanie_, nullptr, m.labelLeft, m.labelTop, g.labelWidth, g.labelHeight, SWP_NOZORDER);
    HWND buttons[3] = {btnTak_, btnNie_, btnAnuluj_};
    for (int i = 0; i < 3; ++i) {
        SetWindowPos(buttons[i], nullptr, g.buttonLefts[i], g.buttonTop, m.buttonWidth, m.buttonHeight,
                     SWP_NOZORDER);
    }
    // Hidden buttons are also disabled, so neither Tab nor a click can reach them.
    const bool showNie = ShowsNo(mode), showAnuluj = mode == QuestionMode::YesNoCancel;
    EnableWindow(btnNie_, showNie);
    ShowWindow(btnNie_, showNie ? SW_SHOW : SW_HIDE);
    EnableWindow(btnAnuluj_, showAnuluj);
    ShowWindow(btnAnuluj_, showAnuluj ? SW_SHOW : SW_HIDE);
    ApplyModeCaptions();

    SIZE outer = OuterSize(g.clientWidth, g.clientHeight);
    RECT ownerRect = {};
    // With no owner the rectangle stays all zero and CentreOver gets an empty box at the origin.
    if (owner) GetWindowRect(owner, &ownerRect);
    WindowBox box = CentreOver(
        {ownerRect.left, ownerRect.top, ownerRect.right - ownerRect.left, ownerRect.bottom - ownerRect.top},
        outer.cx, outer.cy);
    // SWP_NOACTIVATE: the box is activated only by SetForegroundWindow once it is shown.
    SetWindowPos(hwnd_, HWND_TOP, box.left, box.top, box.width, box.height, SWP_NOACTIVATE);

    showing_ = true;
    done_ = false;
    result_ = 0;
    // EnableWindow returns nonzero when the window was already disabled, so the owner is
    // re-enabled afterwards only if this call disabled it.
    bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // TRUE in lparam makes wparam the handle of the control to focus.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(btnTak_), TRUE);
    MSG msg;
    while (!done_) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the main loop ends the program
            break;
        }
        // On a GetMessageW error, as on WM_QUIT, the loop ends with result_ still 0.
        if (got < 0) break;
        // IsDialogMessageW supplies Tab, Enter and Esc; Esc arrives as IDCANCEL.
        if (IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Enable the owner before hiding, so that it, not some other program, becomes active.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    ShowWindow(hwnd_, SW_HIDE);
    showing_ = false;
    // Back to the language's own captions: "OK" and the Cancel text never stay on btnTak/btnNie.
    SetCaption(btnTak_, Text(language_, TextId::Yes));
    SetCaption(btnNie_, Text(language_, TextId::No));
    return result_;
}

void TfrmPytanie::Close(int result) {
    // Close only records the result; the loop in Ask ends once the current message has been
    // handled.
    result_ = result;
    done_ = true;
}

void TfrmPytanie::OnCommand(int id) {
    // Commands that arrive while the box is hidden are ignored.
    if (!showing_) return;
    switch (id) {
        case btnTak: Close(kResultYes); break;
        case btnNie:
            // btnNie and btnAnuluj close only in the modes that show them.
            if (ShowsNo(mode_)) Close(kResultNo);
            break;
        case btnAnuluj:
            if (mode_ == QuestionMode::YesNoCancel) Close(kResultCancel);
            break;
        case IDCANCEL:  // Esc, or closing from the keyboard: the cancel button of the mode, if any
            // Plain Ok mode has no cancel choice, so Esc and the close box do nothing there; only
            // btnTak closes it.
            if (mode_ == QuestionMode::YesNo || mode_ == QuestionMode::OkCancel)
                Close(kResultNo);
            else if (mode_ == QuestionMode::YesNoCancel)
                Close(kResultCancel);
            break;
        default: break;
    }
}

LRESULT TfrmPytanie::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND: OnCommand(LOWORD(wparam)); return 0;
        // The close box goes the same way as Esc.
        case WM_CLOSE: OnCommand(IDCANCEL); return 0;
        case WM_CTLCOLORSTATIC:
            // The label is painted in the button-face colours, the same as the dialog background.
            SetBkColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNFACE));
            SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_BTNTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_NCDESTROY: {
            LRESULT r = DefDlgProcW(hwnd_, message, wparam, lparam);
            // Cleared after the default handling so the destructor does not destroy the window a
            // second time.
            hwnd_ = nullptr;
            return r;
        }
        default: return DefDlgProcW(hwnd_, message, wparam, lparam);
    }
}

}  // namespace ui
