// RunDictionaryStep in a real (hidden) main window of this process, the script carried as this
// test's own resource: the step's log line, its suffix, and what it reports as changed or failed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "profile/product_profile.h"
#include "tools/wizarddriver/driver.h"
#include "engine/dictionary_patches.h"
#include "win/support/installation.h"
#include "win/support/scratch_folder.h"
#include "ui/captions.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/window_win32.h"

namespace {

using namespace test_support;

class DictionaryStepInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dictionaries_ = WindowsPathFromEnv("AFTERRUN_DICTIONARIES");
        ASSERT_FALSE(dictionaries_.empty());
        ASSERT_TRUE(form_.Create(GetModuleHandleW(nullptr), nullptr));
    }

    ui::TfrmMainPatcher form_;
    std::wstring dictionaries_;
    const ScratchFolder scratch_;
    const std::string dir_ = scratch_.path();
};

TEST_F(DictionaryStepInWindow, OkOnlyForAVerifiedDictionary) {
    SetProductProfile(12, nullptr);
    const std::string name = DictionaryPatches()[0].OldFile.Name;
    const std::wstring file = Widen(dir_ + "\\" + name);
    enum class Start { Old, New, Other, Missing, NoDirectory };
    struct Case {
        const char* what;
        Start start;
        TextId suffix;  // "OK" or "Błąd"
        bool changed, success;
    };
    const Case cases[] = {
        {"old release rewritten", Start::Old, TextId::LogOk, true, true},
        {"already new", Start::New, TextId::LogOk, false, true},
        {"other contents", Start::Other, TextId::LogError, true, false},
        {"no dictionary", Start::Missing, TextId::LogError, true, false},
        {"no installation directory", Start::NoDirectory, TextId::LogError, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(file.c_str());
        if (c.start == Start::Old || c.start == Start::Other)
            ASSERT_TRUE(CopyFileW((dictionaries_ + L"\\old\\" + Widen(name)).c_str(), file.c_str(), FALSE));
        if (c.start == Start::New)
            ASSERT_TRUE(CopyFileW((dictionaries_ + L"\\new\\" + Widen(name)).c_str(), file.c_str(), FALSE));
        if (c.start == Start::Other) ASSERT_TRUE(Corrupt(file));

        form_.SetMainLabel(u"log\r\n");
        form_.progressPercent = -1;
        const ui::DictionaryStepOutcome outcome =
            form_.RunDictionaryStep(c.start == Start::NoDirectory ? "" : dir_);
        EXPECT_EQ(outcome.changed, c.changed);
        EXPECT_EQ(!outcome.failed, c.success);
        EXPECT_EQ(form_.MainLabel(),
                  u"log\r\n" + ui::FormatText(0, TextId::FileBeingUpdated, {ui::FromSystemCodePage(name)}) +
                      ui::Text(0, c.suffix));
        if (c.start == Start::Old) {
            EXPECT_TRUE(SameBytes(file, dictionaries_ + L"\\new\\" + Widen(name)));
            EXPECT_EQ(form_.progressPercent, 100);
        }
    }
}

TEST_F(DictionaryStepInWindow, OtherProductsHaveNoDictionaryStep) {
    SetProductProfile(2, nullptr);
    form_.SetMainLabel(u"log\r\n");
    const ui::DictionaryStepOutcome outcome = form_.RunDictionaryStep(dir_);
    EXPECT_FALSE(outcome.changed);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(form_.MainLabel(), u"log\r\n");
    SetProductProfile(12, nullptr);
}

// The timer shows the last group's percentage after the label saved when the step began.
TEST_F(DictionaryStepInWindow, TimerShowsThePercentage) {
    form_.savedLabelText = u"Trwa aktualizacja ... ";
    form_.progressPercent = 37;
    form_.TimerPostepProcTimer();
    EXPECT_EQ(form_.MainLabel(), u"Trwa aktualizacja ... 37%");
}

}  // namespace
