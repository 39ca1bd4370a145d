// The update run inside this process, so that every caption the main label takes is recorded: the
// progress log ("OK" / "Błąd" per entry) exists only between the run's steps.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "profile/build_config.h"
#include "profile/product_profile.h"
#include "engine/catalogue.h"
#include "tools/wizarddriver/driver.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/run_services_win32.h"
#include "ui/window_win32.h"

namespace {

using namespace test_support;

// Points at the fixture's vector only between SetUp and TearDown; while it is null, RecordCaptions
// records nothing.
std::vector<std::u16string>* g_captions = nullptr;

// Subclass procedure on the main label: it appends the text of each WM_SETTEXT, a null text as an
// empty string, then passes the message on, so the label behaves as before.
LRESULT CALLBACK RecordCaptions(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETTEXT && g_captions) {
        const auto* text = reinterpret_cast<const wchar_t*>(lparam);
        g_captions->push_back(ui::AsUtf16(text ? text : L""));
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

// Presses OK on every message the run shows, and notes the messages.
std::vector<std::u16string>* g_messages = nullptr;
// Called by the fixture's thread timer every 50 ms. The dialog stays visible until the posted
// click is handled, so a text equal to the last one recorded is not added again; otherwise one
// message could be counted several times.
void CALLBACK AnswerMessages(HWND, UINT, UINT_PTR, DWORD) {
    HWND question = FindWindowW(ui::kQuestionWindowClass, nullptr);
    if (!question || !IsWindowVisible(question)) return;
    HWND label = GetDlgItem(question, ui::question_ids::lblPytanie);
    std::u16string text = ui::AsUtf16(ui::CaptionOf(label));
    if (g_messages && (g_messages->empty() || g_messages->back() != text)) g_messages->push_back(text);
    PostMessageW(GetDlgItem(question, ui::question_ids::btnTak), BM_CLICK, 0, 0);
}

// Builds the real main and question windows in this process, so captions_ gets the label's every
// intermediate text and messages_ gets each distinct dialog text.
class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped when the thread locale's primary language is German, as UpdateRun is skipped
        // under GermanLocale; the expected texts are built for the default language.
        if (PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())) == LANG_GERMAN) GTEST_SKIP();
        ASSERT_FALSE(WindowsPathFromEnv("WIZARD_SAMPLESETUP").empty());
        SetProductProfile(RecipeAppId(), nullptr);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        main_ = std::make_unique<ui::TfrmMainPatcher>();
        question_ = std::make_unique<ui::TfrmPytanie>();
        ASSERT_TRUE(main_->Create(instance, nullptr));
        // The question dialog is created with the main window as its owner and attached, together
        // with the run services, before any run can show it.
        ASSERT_TRUE(question_->Create(instance, main_->hwnd(), main_->Dpi()));
        main_->AttachQuestionDialog(question_.get());
        main_->AttachRunServices(&services_);
        AssignConfiguration(RecipeConfiguration());
        ShowWindow(main_->hwnd(), SW_SHOWNA);
        label_ = FindChild(main_->hwnd(), ui::main_ids::lblMain);
        SetWindowSubclass(label_, &RecordCaptions, 1, 0);
        g_captions = &captions_;
        g_messages = &messages_;
        // A thread timer with no window: its callback runs from whatever message loop this thread
        // pumps while RunUpdate is in progress.
        timer_ = SetTimer(nullptr, 0, 50, &AnswerMessages);
    }
    void TearDown() override {
        // Timer and pointers go first, so no callback can touch a destroyed window or the
        // fixture's vectors while the windows are torn down.
        KillTimer(nullptr, timer_);
        g_captions = nullptr;
        g_messages = nullptr;
        question_.reset();
        main_.reset();
        // The main window ends the message loop when destroyed; this process goes on.
        MSG msg;
        // Removes the leftover WM_QUIT so it cannot end a message loop in the next test.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    ui::RunServices services_;
    std::unique_ptr<ui::TfrmMainPatcher> main_;
    std::unique_ptr<ui::TfrmPytanie> question_;
    HWND label_ = nullptr;
    UINT_PTR timer_ = 0;
    std::vector<std::u16string> captions_, messages_;
};

// Each case expects exactly four captions. For "older release" they are the opening text, then the
// opening text plus the progress line, then the same with "OK\r\n", and finally the UpdateFinished
// text, with no message shown.
TEST_F(RunLog, EachEntryGetsOneLineThenTheClosingText) {
    const std::u16string opening =
        ui::FormatText(0, TextId::Welcome, {ui::EntryTitleText(35, 0), ui::EntryReleaseText(35)});
    const std::u16string line = ui::FormatText(0, TextId::FileBeingUpdated, {u"SLOWNIK.DAT"});
    struct Case {
        const char* what;
        std::wstring setup;  // samplesetup arguments after --dir
        bool corrupt;
        bool readOnly;
        std::u16string suffix;
        TextId closing;
        std::size_t messages;
    };
    // Built from the catalogue, so the "current release" cases follow whatever release the
    // catalogue holds for entry 35.
    const std::wstring current = L"--entry 35:" + std::to_wstring(EntryCurrentRelease(35));
    const Case cases[] = {
        {"older release: replaced", L"--entry 35:2", false, false, u"OK\r\n", TextId::UpdateFinished, 0},
        {"current release", current, false, false, u"OK\r\n", TextId::NothingToUpdate, 0},
        {"unknown release", current, true, false, u"B\u0142\u0105d\r\n", TextId::UpdateFailed, 1},
        {"missing file", L"--entry 1:1", false, false, u"B\u0142\u0105d\r\n", TextId::UpdateFailed, 1},
        {"older release that cannot be replaced: an error line, no message", L"--entry 35:2", false, true,
         u"B\u0142\u0105d\r\n", TextId::UpdateFailed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring dir = L"C:\\Mirvel\\RunLog";
        // Directory and recorded installation are reset for each case, so no case sees files or
        // registry state left by the previous one.
        RemoveTree(dir);
        ForgetInstallation();
        ASSERT_EQ(SampleSetup(std::wstring(L"--dir \"") + dir + L"\" " + c.setup), 0);
        const std::wstring file = dir + L"\\SLOWNIK.DAT";
        if (c.corrupt) ASSERT_TRUE(Corrupt(file));
        // With the file read-only, the older release cannot be replaced; the run logs an error
        // line but shows no message.
        if (c.readOnly) ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        captions_.clear();
        messages_.clear();
        main_->RunUpdate();
        const std::vector<std::u16string> expected = {opening, opening + line, opening + line + c.suffix,
                                                      ui::Text(0, c.closing)};
        EXPECT_EQ(captions_, expected);
        EXPECT_EQ(messages_.size(), c.messages);
        // Clears the read-only attribute again so the next case's RemoveTree can delete the file.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// With no recorded installation the log gets no progress line: only the opening text and
// UpdateFailed appear, and the single message is InstallDirNotFound.
TEST_F(RunLog, NoInstallationLogsNoEntry) {
    ForgetInstallation();
    main_->RunUpdate();
    const std::vector<std::u16string> expected = {
        ui::FormatText(0, TextId::Welcome, {ui::EntryTitleText(35, 0), ui::EntryReleaseText(35)}),
        ui::Text(0, TextId::UpdateFailed)};
    EXPECT_EQ(captions_, expected);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], ui::Text(0, TextId::InstallDirNotFound));
}

}  // namespace
