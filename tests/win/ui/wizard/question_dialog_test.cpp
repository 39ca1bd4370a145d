// TfrmPytanie in this process: sizing, button rows, keys and results, captions after a call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/window_win32.h"

namespace {

using namespace ui::question_ids;
using Step = std::function<void(HWND dialog)>;

// The steps for one Ask call: next indexes the step for the coming tick, and dialog is the window
// each step receives.
struct Script {
    std::vector<Step> steps;
    std::size_t next = 0;
    HWND dialog = nullptr;
};
// Points at the running Ask's Script only while Ask runs. It is how the timer callback reaches the
// steps.
Script* g_script = nullptr;

// One step per tick while the dialog's modal loop runs.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // Ticks that come before the dialog is visible or after it closes do nothing, so no step is
    // used up against a hidden dialog.
    if (!g_script || !g_script->dialog || !IsWindowVisible(g_script->dialog)) return;
    // At most one step runs per tick. Once all have run, further ticks do nothing.
    if (g_script->next < g_script->steps.size()) g_script->steps[g_script->next++](g_script->dialog);
}

class QuestionDialog : public ::testing::Test {
protected:
    void SetUp() override {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = instance;
        wc.lpszClassName = L"QuestionDialogOwner";
        // The result is ignored, so a later SetUp that finds the class already registered still
        // creates its owner.
        RegisterClassW(&wc);
        owner_ = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100,
                                 100, 513, 383, nullptr, nullptr, instance, nullptr);
        ASSERT_TRUE(owner_);
        // Created at 96 DPI, which all the pixel numbers below assume.
        ASSERT_TRUE(dialog_.Create(instance, owner_, 96));
        // Language 0 gives the captions the tests expect, such as Uwaga, Tak and Nie.
        dialog_.SetLanguage(0);
    }
    void TearDown() override {
        if (owner_) DestroyWindow(owner_);
    }

    // Asks, runs the steps (one per 50 ms tick) while the dialog is shown, and returns the result.
    int Ask(const std::u16string& text, ui::QuestionMode mode, std::vector<Step> steps) {
        // The Script lives in this frame, and g_script is cleared again before Ask returns.
        Script script{std::move(steps), 0, dialog_.hwnd()};
        g_script = &script;
        // A thread timer with no window: its WM_TIMER is dispatched by whatever message loop runs
        // while the dialog is shown, and that is what drives the steps.
        UINT_PTR timer = SetTimer(nullptr, 0, 50, &Tick);
        // A script that never closes the dialog must not hang the test.
        script.steps.push_back([](HWND d) { PostMessageW(GetDlgItem(d, btnTak), BM_CLICK, 0, 0); });
        // Returns once the dialog closes. The cases below show 6 for btnTak, 7 for btnNie or
        // Escape in modes 1 and 2, and 2 for btnAnuluj or Escape in mode 3.
        int result = dialog_.Ask(owner_, text, mode);
        KillTimer(nullptr, timer);
        g_script = nullptr;
        return result;
    }

    // Height of one line in the label's own font, so the height checks do not depend on which font
    // the system supplies.
    int LineHeight() {
        HWND label = GetDlgItem(dialog_.hwnd(), lblPytanie);
        HDC dc = GetDC(label);
        // Selects the label's font into its DC for measuring, and puts the old object back before
        // the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        return tm.tmHeight;
    }

    HWND owner_ = nullptr;
    ui::TfrmPytanie dialog_;
};

std::wstring Text(HWND dialog, int id) { return ui::CaptionOf(GetDlgItem(dialog, id)); }
SIZE Client(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return {rc.right, rc.bottom};
}
// Converts the screen rectangle to the parent's client coordinates. The count of 2 treats the RECT
// as two POINTs.
RECT InParent(HWND control) {
    RECT rc;
    GetWindowRect(control, &rc);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
Step Click(int id) {
    // BM_CLICK is posted rather than sent, so the tick callback returns before the dialog reacts.
    return [id](HWND d) { PostMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); };
}
Step Key(WPARAM key) {
    return [key](HWND d) {
        HWND focus = GetFocus();
        HWND target = focus ? focus : d;
        // Goes to the focused window, or to the dialog when nothing has focus. 0xC0000001 sets the
        // previous-state and transition bits of a key-up, with a repeat count of 1.
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    };
}
// Wraps a check so that it runs as a step while the dialog is shown.
Step Check(const std::function<void(HWND)>& check) { return check; }

TEST_F(QuestionDialog, OneWordWidensTheLabelToTheButtonAndSitsOverTheOwner) {
    int line = LineHeight();
    bool ownerDisabled = false;
    int result = Ask(u"S\u0142owo", ui::QuestionMode::Ok,
                     {Check([&](HWND d) {
                          SIZE client = Client(d);
                          // 129 is one 97-pixel button plus 16 on each side.
                          EXPECT_EQ(client.cx, 129);
                          // One text line plus 63 for the margins and the button row, which is the
                          // height EmptyTextGivesTheButtonRowOnly gets with no text.
                          EXPECT_EQ(client.cy, line + 63);
                          RECT ok = InParent(GetDlgItem(d, btnTak));
                          EXPECT_EQ(ok.left, 16);
                          EXPECT_EQ(ok.right - ok.left, 97);
                          // The button's bottom sits 6 pixels above the client area's bottom.
                          EXPECT_EQ(ok.bottom, client.cy - 6);
                          EXPECT_EQ(Text(d, btnTak), L"OK");
                          EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, btnNie)));
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, btnNie)));
                          EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, btnAnuluj)));
                          EXPECT_EQ(ui::CaptionOf(d), L"Uwaga");
                          EXPECT_EQ(GetFocus(), GetDlgItem(d, btnTak));
                          EXPECT_EQ(GetWindowLongW(d, GWL_STYLE) & WS_SYSMENU, 0) << "no caption-bar buttons";
                          // Read inside the step, because the owner is enabled again once Ask
                          // returns.
                          ownerDisabled = !IsWindowEnabled(owner_);
                          // Centred over the owner, outer sizes, truncating division.
                          RECT o, w;
                          GetWindowRect(owner_, &o);
                          GetWindowRect(d, &w);
                          EXPECT_EQ(w.left, o.left + ((o.right - o.left) - (w.right - w.left)) / 2);
                          EXPECT_EQ(w.top, o.top + ((o.bottom - o.top) - (w.bottom - w.top)) / 2);
                      }),
                      Key(VK_ESCAPE),  // no effect in mode 0
                      Check([](HWND d) { EXPECT_TRUE(IsWindowVisible(d)); }), Click(btnTak)});
    // 6 is the result that btnTak gives.
    EXPECT_EQ(result, 6);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner is enabled again";
    EXPECT_FALSE(IsWindowVisible(dialog_.hwnd()));
    EXPECT_EQ(Text(dialog_.hwnd(), btnTak), L"Tak") << "OK never stays on btnTak";
}

TEST_F(QuestionDialog, LongTextWrapsWithinFourHundredPixels) {
    std::u16string path =
        u"B\u0142\u0105d - nie znaleziono pliku \"C:\\Program Files\\Mirvel\\Translator "
        u"Deutsch Professional\\Dictionaries\\plde_main_dictionary.dat\" w katalogu programu.";
    int line = LineHeight();
    Ask(path, ui::QuestionMode::Ok,
        {Check([&](HWND d) {
             SIZE client = Client(d);
             // A 400-pixel label plus 16 on each side gives 432.
             EXPECT_EQ(client.cx, 432);
             RECT label = InParent(GetDlgItem(d, lblPytanie));
             EXPECT_EQ(label.right - label.left, 400);
             EXPECT_GE(label.bottom - label.top, 2 * line);
             // The height follows the wrapped label: its height plus the same 63 as a single line.
             EXPECT_EQ(client.cy, (label.bottom - label.top) + 63);
             RECT ok = InParent(GetDlgItem(d, btnTak));
             // The lone button is centred under the label: 16 + (400 - 97) / 2 = 167.
             EXPECT_EQ(ok.left, 16 + (400 - 97) / 2);
         }),
         Click(btnTak)});
}

struct ModeCase {
    const char* what;
    ui::QuestionMode mode;
    std::vector<int> visible;  // buttons shown
    const wchar_t* takCaption;
    const wchar_t* nieCaption;
    // The client width is 32 plus this row width. With 97-pixel buttons and 8-pixel gaps the row
    // is 97, 202 or 307 wide.
    int rowWidth;
    WPARAM key;  // 0: click `press` instead
    int press;
    int expected;
};

TEST_F(QuestionDialog, ModesChooseButtonsCaptionsKeysAndResults) {
    using enum ui::QuestionMode;
    const ModeCase cases[] = {
        {"mode 0, OK by Enter", Ok, {btnTak}, L"OK", nullptr, 97, VK_RETURN, 0, 6},
        {"mode 0, OK by space", Ok, {btnTak}, L"OK", nullptr, 97, VK_SPACE, 0, 6},
        {"mode 1, Yes", YesNo, {btnTak, btnNie}, L"Tak", L"Nie", 202, 0, btnTak, 6},
        {"mode 1, Esc is No", YesNo, {btnTak, btnNie}, L"Tak", L"Nie", 202, VK_ESCAPE, 0, 7},
        {"mode 2, Cancel caption returns 7", OkCancel, {btnTak, btnNie}, L"OK", L"Anuluj", 202, 0, btnNie, 7},
        {"mode 2, Esc returns 7", OkCancel, {btnTak, btnNie}, L"OK", L"Anuluj", 202, VK_ESCAPE, 0, 7},
        {"mode 3, No", YesNoCancel, {btnTak, btnNie, btnAnuluj}, L"Tak", L"Nie", 307, 0, btnNie, 7},
        {"mode 3, Cancel", YesNoCancel, {btnTak, btnNie, btnAnuluj}, L"Tak", L"Nie", 307, 0, btnAnuluj, 2},
        {"mode 3, Esc is Cancel",
         YesNoCancel,
         {btnTak, btnNie, btnAnuluj},
         L"Tak",
         L"Nie",
         307,
         VK_ESCAPE,
         0,
         2},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        int result = Ask(u"Kr\u00f3tko", c.mode,
                         {Check([&](HWND d) {
                              for (int id : {btnTak, btnNie, btnAnuluj}) {
                                  bool shown =
                                      std::find(c.visible.begin(), c.visible.end(), id) != c.visible.end();
                                  EXPECT_EQ(IsWindowVisible(GetDlgItem(d, id)) != FALSE, shown) << id;
                                  EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, id)) != FALSE, shown) << id;
                              }
                              EXPECT_EQ(Text(d, btnTak), c.takCaption);
                              if (c.nieCaption) EXPECT_EQ(Text(d, btnNie), c.nieCaption);
                              // For example, mode 3 gives 32 + 307 = 339.
                              EXPECT_EQ(Client(d).cx, 32 + c.rowWidth);
                              int x = InParent(GetDlgItem(d, btnTak)).left;
                              EXPECT_EQ(x, 16);
                              if (c.visible.size() > 1)
                                  EXPECT_EQ(InParent(GetDlgItem(d, btnNie)).left, x + 105);
                              if (c.visible.size() > 2)
                                  EXPECT_EQ(InParent(GetDlgItem(d, btnAnuluj)).left, x + 210);
                          }),
                          c.key ? Key(c.key) : Click(c.press)});
        EXPECT_EQ(result, c.expected);
        // After every call the Tak and Nie captions are back to their defaults, whatever the mode
        // showed.
        EXPECT_EQ(Text(dialog_.hwnd(), btnTak), L"Tak");
        EXPECT_EQ(Text(dialog_.hwnd(), btnNie), L"Nie");
    }
}

TEST_F(QuestionDialog, EmptyTextGivesTheButtonRowOnly) {
    Ask(u"", ui::QuestionMode::Ok,
        {Check([](HWND d) {
             EXPECT_EQ(Client(d).cx, 129);
             // With empty text the label adds no height, so 63 is the button row and margins
             // alone, and the width is the one-button 129.
             EXPECT_EQ(Client(d).cy, 63);
         }),
         Click(btnTak)});
}

TEST_F(QuestionDialog, LanguageSetsCaptions) {
    // SetLanguage re-captions the dialog at once, before any Ask.
    dialog_.SetLanguage(1);
    EXPECT_EQ(ui::CaptionOf(dialog_.hwnd()), L"Attention");
    EXPECT_EQ(Text(dialog_.hwnd(), btnTak), L"Yes");
    EXPECT_EQ(Text(dialog_.hwnd(), btnNie), L"No");
    EXPECT_EQ(Text(dialog_.hwnd(), btnAnuluj), L"Cancel");
    int result = Ask(u"Word", ui::QuestionMode::OkCancel,
                     {Check([](HWND d) {
                          EXPECT_EQ(Text(d, btnTak), L"OK");
                          EXPECT_EQ(Text(d, btnNie), L"Cancel");
                      }),
                      Click(btnTak)});
    EXPECT_EQ(result, 6);
    // The Cancel caption that OkCancel put on btnNie is undone after the call, leaving No.
    EXPECT_EQ(Text(dialog_.hwnd(), btnNie), L"No");
}

}  // namespace
