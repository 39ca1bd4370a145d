// The installer's main window driven from outside: geometry, captions, flag buttons, language
// changes, and a run that finds no installation.
#include <gtest/gtest.h>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/window_win32.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

using test_support::GermanLocale;

// Shorthand that turns the caption helpers' UTF-16 into wide strings for comparing with control
// captions.
std::wstring W(const std::u16string& text) { return ui::AsWide(text); }

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts the installer named here as a separate process and drives it only
        // through its windows.
        exe_ = WindowsPathFromEnv("WIZARD_INSTALLER");
        ASSERT_FALSE(exe_.empty()) << "WIZARD_INSTALLER names the installer";
    }
    std::wstring exe_;
};

// One expected control rectangle, keyed by control id.
struct Placement {
    int id;
    RECT rect;  // in the parent's client area
};

TEST_F(MainWindow, LayoutAtNinetySixDpi) {
    // The layout numbers hold only on the default locale, so a German locale skips this test.
    if (GermanLocale()) GTEST_SKIP() << "layout is checked on the default locale";
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    SIZE client = ClientSize(app.main());
    // 505 by 355 is the client size at 96 DPI. EverythingScalesWithTheDpi expects these values
    // scaled by 1.5.
    EXPECT_EQ(client.cx, 505);
    EXPECT_EQ(client.cy, 355);
    LONG style = GetWindowLongW(app.main(), GWL_STYLE);
    // None of the system menu, sizing border, maximize or minimize bits may be set.
    EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX), 0)
        << "fixed border, no caption-bar buttons";
    // Rectangles are relative to each control's parent, not to the main window, so a control
    // inside a panel is measured from that panel's origin.
    const Placement placements[] = {
        {pnlMain, {0, 0, 505, 355}},
        {pnlTop, {0, 0, 505, 53}},
        {pnlBottom, {0, 318, 505, 355}},
        {pnlIntro, {0, 53, 505, 318}},
        {Bevel1, {3, 3, 502, 11}},
        {btnUpdate, {5, 10, 105, 35}},
        {btnZamknij, {403, 10, 503, 35}},
        {lblTytul, {8, 8, 497, 23}},
        {lblMain, {12, 12, 493, 229}},
        {btnPolski, {200, 236, 238, 260}},
        {btnNiemiecki, {238, 236, 276, 260}},
    };
    // Each edge is checked on its own and tagged with the control id, so a failure names both.
    for (const Placement& p : placements) {
        RECT r = RectInParent(app.Control(p.id));
        EXPECT_EQ(r.left, p.rect.left) << p.id;
        EXPECT_EQ(r.top, p.rect.top) << p.id;
        EXPECT_EQ(r.right, p.rect.right) << p.id;
        EXPECT_EQ(r.bottom, p.rect.bottom) << p.id;
    }
    // For these two labels only the top-left corner is checked.
    RECT krok = RectInParent(app.Control(lblKrok));
    EXPECT_EQ(krok.left, 20);
    EXPECT_EQ(krok.top, 28);
    RECT jezyk = RectInParent(app.Control(lblJezyk));
    EXPECT_EQ(jezyk.left, 12);
    EXPECT_EQ(jezyk.top, 240);
    // The window is centred on the screen's work area.
    RECT work, w;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(app.main(), &w);
    // Only horizontal centring is checked, with 1 pixel allowed for the integer halving of odd
    // widths.
    EXPECT_LE(std::abs((w.left + w.right) / 2 - (work.left + work.right) / 2), 1);
    // Tab order: Update, Finish, then the language buttons.
    EXPECT_EQ(GetNextDlgTabItem(app.main(), app.Control(btnUpdate), FALSE), app.Control(btnZamknij));
    EXPECT_EQ(GetNextDlgTabItem(app.main(), app.Control(btnZamknij), FALSE), app.Control(btnPolski));
    // A normal close is expected to end the installer with exit code 0.
    EXPECT_EQ(app.Close(), 0);
}

// The system DPI as Wine reads it when a process starts.
class SystemDpi {
public:
    // Writes LogPixels under the current user's desktop key. The installer reads it when its
    // process starts, so this object must exist before the Installer is created.
    explicit SystemDpi(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    // Removes the value and closes the key when the test ends, after the installer has been
    // closed.
    ~SystemDpi() {
        RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    // Not copyable, because a copy would delete the value and close the key a second time.
    SystemDpi(const SystemDpi&) = delete;
    SystemDpi& operator=(const SystemDpi&) = delete;

private:
    HKEY key_ = nullptr;
};

TEST_F(MainWindow, EverythingScalesWithTheDpi) {
    if (GermanLocale()) GTEST_SKIP();
    // Declared before app so the installer process starts with 144 DPI.
    SystemDpi dpi(144);
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    SIZE client = ClientSize(app.main());
    EXPECT_EQ(client.cx, 758);  // 505 and 355 at one and a half times, rounded
    EXPECT_EQ(client.cy, 533);
    RECT update = RectInParent(app.Control(btnUpdate));
    // A 100-pixel button times 1.5 gives 150.
    EXPECT_EQ(update.right - update.left, 150);
    EXPECT_EQ(RectInParent(app.Control(btnPolski)).left, 300);
    // The flag lefts 200 and 238 scale to 300 and 357.
    EXPECT_EQ(RectInParent(app.Control(btnNiemiecki)).left, 357);
    RECT main = RectInParent(app.Control(lblMain));
    // lblMain's width of 481 (from 12 to 493) times 1.5 is 721.5, which is rounded to 722.
    EXPECT_EQ(main.right - main.left, 722);
    Screenshot("main-144dpi", app.main());
    EXPECT_EQ(app.Close(), 0);
}

TEST_F(MainWindow, StartsInPolishOnAnyLocaleButGerman) {
    if (GermanLocale()) GTEST_SKIP() << "the German locale has its own test";
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    // The window caption and lblTytul both append the same suffix to entry 35's title in language
    // 0.
    const std::wstring title = W(ui::EntryTitleText(35, 0));
    EXPECT_EQ(Caption(app.main()), title + L" - Uaktualnienie");
    EXPECT_EQ(Caption(app.Control(lblTytul)), title + L" - Uaktualnienie");
    EXPECT_EQ(Caption(app.Control(lblKrok)), L"Wersja " + W(ui::EntryReleaseText(35)));
    EXPECT_EQ(Caption(app.Control(btnUpdate)), L"Uaktualnij");
    EXPECT_EQ(Caption(app.Control(btnZamknij)), L"Zako\u0144cz");
    EXPECT_EQ(Caption(app.Control(lblJezyk)), L"J\u0119zyk / Language / Sprache / Langue:");
    std::wstring opening = Caption(app.Control(lblMain));
    // rfind with position 0 is a prefix test: it returns 0 only when the caption starts with the
    // welcome sentence. The version text after it is not compared.
    EXPECT_EQ(opening.rfind(L"Ten program uaktualni \"" + title + L"\" do wersji ", 0), 0u) << Utf8(opening);
    EXPECT_TRUE(IsPressed(app.Control(btnPolski)));
    EXPECT_FALSE(IsPressed(app.Control(btnNiemiecki)));
    EXPECT_TRUE(IsWindowVisible(app.Control(btnNiemiecki)));
    // The German flag sits at 238, right beside Polish, whether or not it is pressed.
    EXPECT_EQ(RectInParent(app.Control(btnNiemiecki)).left, 238);
    for (int hidden : {btnAngielski, btnFrancuski, btnWloski}) {
        EXPECT_FALSE(IsWindowVisible(app.Control(hidden))) << hidden;
    }
    Screenshot("main-polish", app.main());
    EXPECT_EQ(app.Close(), 0);
}

TEST_F(MainWindow, StartsInGermanOnAGermanLocale) {
    if (!GermanLocale()) GTEST_SKIP() << "needs a German thread locale";
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    EXPECT_TRUE(IsPressed(app.Control(btnNiemiecki)));
    EXPECT_FALSE(IsPressed(app.Control(btnPolski)));
    EXPECT_EQ(RectInParent(app.Control(btnNiemiecki)).left, 238);
    for (int hidden : {btnAngielski, btnFrancuski, btnWloski}) {
        EXPECT_FALSE(IsWindowVisible(app.Control(hidden))) << hidden;
    }
    // Captions in language 3, the language the German flag switches to in the flag test below.
    EXPECT_EQ(Caption(app.Control(btnUpdate)), W(ui::Text(3, TextId::Update)));
    EXPECT_EQ(Caption(app.main()), W(ui::FormatText(3, TextId::WindowTitle, {ui::EntryTitleText(35, 3)})));
    Screenshot("main-german", app.main());
    EXPECT_EQ(app.Close(), 0);
}

TEST_F(MainWindow, FlagButtonsSwitchEveryCaptionAndAPressedOneOnlyReleases) {
    if (GermanLocale()) GTEST_SKIP();
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    HWND polski = app.Control(btnPolski), niemiecki = app.Control(btnNiemiecki);
    const std::wstring germanUpdate = W(ui::Text(3, TextId::Update));

    Click(niemiecki);
    // Clicks are asynchronous, so the test polls until the Update caption turns German before
    // reading the other captions.
    ASSERT_TRUE(WaitUntil([&] { return Caption(app.Control(btnUpdate)) == germanUpdate; }));
    EXPECT_TRUE(IsPressed(niemiecki));
    EXPECT_FALSE(IsPressed(polski));
    EXPECT_EQ(Caption(app.Control(btnZamknij)), W(ui::Text(3, TextId::Finish)));
    EXPECT_EQ(Caption(app.Control(lblKrok)),
              W(ui::FormatText(3, TextId::VersionLine, {ui::EntryReleaseText(35)})));
    EXPECT_EQ(Caption(app.Control(lblMain)),
              W(ui::FormatText(3, TextId::Welcome, {ui::EntryTitleText(35, 3), ui::EntryReleaseText(35)})));
    EXPECT_EQ(Caption(app.Control(lblJezyk)), L"J\u0119zyk / Language / Sprache / Langue:")
        << "never re-captioned";

    // The pressed button released: no button pressed, nothing else changes.
    Click(niemiecki);
    // The test waits for the release itself. Afterwards the interface stays in language 3, which
    // the Update caption shows.
    ASSERT_TRUE(WaitUntil([&] { return !IsPressed(niemiecki); }));
    EXPECT_FALSE(IsPressed(polski));
    EXPECT_EQ(Caption(app.Control(btnUpdate)), germanUpdate);

    Click(polski);
    // Pressing Polish switches every caption back, and the Update caption is the one the test
    // polls for.
    ASSERT_TRUE(WaitUntil([&] { return Caption(app.Control(btnUpdate)) == L"Uaktualnij"; }));
    EXPECT_TRUE(IsPressed(polski));
    EXPECT_EQ(app.Close(), 0);
}

TEST_F(MainWindow, NoInstallationShows277ThenClosingText273) {
    if (GermanLocale()) GTEST_SKIP();
    // With the installation forgotten, Update leads to the missing-program-directory message
    // checked below.
    ForgetInstallation();
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    HWND question = app.WaitForQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(Caption(question), L"Uwaga");
    EXPECT_EQ(Caption(FindChild(question, ui::question_ids::lblPytanie)),
              L"B\u0142\u0105d - nie znaleziono katalogu programu.");
    EXPECT_EQ(Caption(FindChild(question, ui::question_ids::btnTak)), L"OK");
    EXPECT_FALSE(IsWindowEnabled(app.main())) << "the owner is disabled while the dialog is shown";
    EXPECT_FALSE(IsWindowEnabled(app.Control(btnUpdate)));
    EXPECT_FALSE(IsWindowEnabled(app.Control(btnZamknij)));
    EXPECT_TRUE(IsWindowEnabled(app.Control(btnPolski))) << "the language buttons stay live";
    Screenshot("error-dialog-InstallDirNotFound", app.main());

    Click(FindChild(question, ui::question_ids::btnTak));
    // Dismissing the only button lets the run end, and the main label then carries the failure
    // text.
    ASSERT_TRUE(app.WaitForRunEnd());
    EXPECT_EQ(Caption(app.Control(lblMain)),
              L"Podczas aktualizacji wyst\u0105pi\u0142y b\u0142\u0119dy. Naci\u015bnij \"Uaktualnij\" aby "
              L"ponownie "
              L"dokona\u0107 aktualizacji, albo \"Zako\u0144cz\" aby wyj\u015b\u0107 z programu.");
    EXPECT_TRUE(IsWindowEnabled(app.Control(btnZamknij)));

    // After UpdateFailed a language change shows UpdateFailed in the new language.
    Click(app.Control(btnNiemiecki));
    // Switching language after the failed run re-captions lblMain with UpdateFailed in language 3,
    // so the failed state survives the switch.
    ASSERT_TRUE(
        WaitUntil([&] { return Caption(app.Control(lblMain)) == W(ui::Text(3, TextId::UpdateFailed)); }));

    // The close button ends the program.
    Click(app.Control(btnZamknij));
    // The test waits until the handle is no longer a window. No exit code is read in this case.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(app.main()); }));
}

}  // namespace

namespace {

// The keyboard alone: Enter presses the default button (Update), Enter closes the message, Esc on
// the main window does nothing.
TEST_F(MainWindow, EnterRunsTheUpdateAndClosesItsMessage) {
    if (GermanLocale()) GTEST_SKIP();
    ForgetInstallation();
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    // Escape goes first and must leave the main window open. Enter on btnUpdate then starts the
    // run.
    PressKey(app.Control(btnUpdate), VK_ESCAPE);
    PressKey(app.Control(btnUpdate), VK_RETURN);
    HWND question = app.WaitForQuestion();
    ASSERT_TRUE(question);
    PressKey(FindChild(question, ui::question_ids::btnTak), VK_ESCAPE);  // mode 0: no effect
    // A short wait gives a mishandled Escape time to close the dialog before its visibility is
    // checked.
    Sleep(200);
    EXPECT_TRUE(IsWindowVisible(question));
    PressKey(FindChild(question, ui::question_ids::btnTak), VK_RETURN);
    ASSERT_TRUE(app.WaitForRunEnd());
    // Enter on OK dismissed the message, and the run ended as failed in language 0.
    EXPECT_EQ(Caption(app.Control(lblMain)), W(ui::Text(0, TextId::UpdateFailed)));
    EXPECT_TRUE(IsWindow(app.main()));
    EXPECT_EQ(app.Close(), 0);
}

}  // namespace
