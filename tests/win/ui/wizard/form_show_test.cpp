// FormShow in this process for products and patch kinds other than this build's: which flag buttons
// are offered and where, and which interface language the window starts in.
#include <gtest/gtest.h>

#include <memory>

#include "profile/build_config.h"
#include "profile/product_profile.h"
#include "tools/wizarddriver/driver.h"
#include "host/tkod.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/window_win32.h"

namespace {

using namespace ui::main_ids;
using test_support::FindChild;
using test_support::IsPressed;
using test_support::RectInParent;

// Flag ids in the same order as ShowCase::visible, so visible[i] describes kFlags[i].
constexpr int kFlags[5] = {btnPolski, btnAngielski, btnNiemiecki, btnFrancuski, btnWloski};

struct ShowCase {
    const char* what;
    std::int32_t appId;
    std::int32_t patchKind;
    bool preferProductLanguage;
    LCID locale;
    Language expectedLanguage;
    // For example, {200, 0, 238, 0, 0} expects Polish at x 200 and German right beside it at 238,
    // with the other three hidden.
    int visible[5];  // per flag: its left when shown, 0 when hidden
    int pressed;     // the pressed flag's id, 0 for none
};

TEST(FormShow, FlagsAndStartingLanguagePerProduct) {
    // clang-format off
    const ShowCase cases[] = {
        {"German product, English locale", 12, 16, false, 1033, kPolish, {200, 0, 238, 0, 0}, btnPolski},
        {"German product, German locale", 12, 16, false, 1031, kGerman, {200, 0, 238, 0, 0}, btnNiemiecki},
        {"French product, Polish locale", 1, 16, false, 1045, kPolish, {200, 0, 0, 238, 0}, btnPolski},
        {"French product preferred", 1, 16, true, 1045, kFrench, {200, 0, 0, 238, 0}, btnFrancuski},
        {"Italian product, Swiss French locale", 8, 16, false, 4108, kPolish, {200, 0, 0, 0, 238}, btnPolski},
        {"English product: no locale is English", 2, 16, false, 1033, kPolish, {200, 238, 0, 0, 0}, btnPolski},
        // Kind 4 hides English after it was pressed: no visible button is pressed.
        {"English preferred, kind 4", 2, 4, true, 1033, kEnglish, {200, 0, 0, 0, 0}, btnAngielski},
        {"Spanish product, Spanish locale", 9, 16, false, 3082, kSpanish, {200, 0, 0, 0, 0}, 0},
        {"AppId 13: Hungarian by default", 13, 16, false, 1033, kHungarian, {200, 238, 0, 0, 0}, 0},
    };
    // clang-format on
    const LCID original = GetThreadLocale();
    // Each case sets the thread locale and the product profile before its windows are created and
    // shown.
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetThreadLocale(c.locale);
        SetProductProfile(c.appId, nullptr);
        auto main = std::make_unique<ui::TfrmMainPatcher>();
        auto question = std::make_unique<ui::TfrmPytanie>();
        HINSTANCE instance = GetModuleHandleW(nullptr);
        ASSERT_TRUE(main->Create(instance, nullptr));
        // The question dialog is owned by the main window and created at its DPI. Attaching it
        // lets its caption be checked against the starting language further down.
        ASSERT_TRUE(question->Create(instance, main->hwnd(), main->Dpi()));
        main->AttachQuestionDialog(question.get());
        BuildConfiguration config = RecipeConfiguration();
        config.patchKind = c.patchKind;
        config.options.PreferProductLanguage = c.preferProductLanguage;
        // Installs the recipe's configuration, changed only in patch kind and in the
        // product-language preference.
        AssignConfiguration(config);
        // SW_SHOWNA shows the window without activating it. The checks below expect the start-up
        // choices to be in place once ShowWindow returns.
        ShowWindow(main->hwnd(), SW_SHOWNA);

        EXPECT_EQ(main->InterfaceLanguage(), c.expectedLanguage);
        for (int i = 0; i < 5; ++i) {
            HWND flag = FindChild(main->hwnd(), kFlags[i]);
            // Each flag is either shown and enabled or hidden and disabled, so both checks use the
            // same column.
            EXPECT_EQ(IsWindowVisible(flag) != FALSE, c.visible[i] != 0) << kFlags[i];
            EXPECT_EQ(IsWindowEnabled(flag) != FALSE, c.visible[i] != 0) << kFlags[i];
            if (c.visible[i]) EXPECT_EQ(RectInParent(flag).left, c.visible[i]) << kFlags[i];
            // Pressed is checked on every flag, hidden ones included, because the kind 4 case
            // expects btnAngielski to be pressed while it is hidden.
            EXPECT_EQ(IsPressed(flag), kFlags[i] == c.pressed) << kFlags[i];
        }
        // The Update button's caption comes from Text in the starting language, while the dialog's
        // caption comes from ForcedText.
        EXPECT_EQ(ui::CaptionOf(FindChild(main->hwnd(), btnUpdate)),
                  ui::AsWide(ui::Text(c.expectedLanguage, TextId::Update)));
        EXPECT_EQ(ui::CaptionOf(question->hwnd()),
                  ui::AsWide(ui::ForcedText(c.expectedLanguage, TextId::Attention)));
        // The dialog is destroyed before the main window that owns it.
        question.reset();
        main.reset();
        MSG msg;  // the destroyed main window asked the message loop to end; this process goes on
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Restores the thread locale, profile and configuration, so later tests in this process start
    // from the recipe's.
    SetThreadLocale(original);
    SetProductProfile(RecipeAppId(), nullptr);
    AssignConfiguration(RecipeConfiguration());
}

}  // namespace

namespace {

// A build that asks for it shows its special-edition text, stored scrambled, in lblWersjaSpecjalna.
TEST(FormShow, SpecialEditionTextIsUnscrambledIntoItsLabel) {
    // Sets the recipe's own profile in case an earlier test left another one behind.
    SetProductProfile(RecipeAppId(), nullptr);
    auto main = std::make_unique<ui::TfrmMainPatcher>();
    ASSERT_TRUE(main->Create(GetModuleHandleW(nullptr), nullptr));
    BuildConfiguration config = RecipeConfiguration();
    config.options.ShowSpecialEdition = true;
    config.options.SpecialEditionText =
        TKod::Encode("Wydanie dla szk\xF3\xB3", RecipeAppId(), false, kSpecialEditionMode);
    ASSERT_NE(config.options.SpecialEditionText, "Wydanie dla szk\xF3\xB3") << "stored scrambled";
    AssignConfiguration(config);
    ShowWindow(main->hwnd(), SW_SHOWNA);
    HWND label = FindChild(main->hwnd(), lblWersjaSpecjalna);
    // Both sides are UTF-16: the caption is converted from wide, and the plain text is converted
    // from the system code page.
    EXPECT_EQ(ui::AsUtf16(ui::CaptionOf(label)), ui::FromSystemCodePage("Wydanie dla szk\xF3\xB3"));
    RECT r = RectInParent(label);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 212);
    // The width only needs to exceed 50 pixels, which is enough to show the label was sized to its
    // text rather than left empty.
    EXPECT_GT(r.right - r.left, 50) << "auto-sized to its text";
    main.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Puts back the unchanged recipe configuration for later tests.
    AssignConfiguration(RecipeConfiguration());
}

}  // namespace
