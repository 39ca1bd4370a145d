// RunDictionaryStep with a real (hidden) main window of this process as its view and the real
// services, the script carried as this test's own resource: the step's log line, its suffix, and
// what it reports as changed or failed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/dictionary_patches.h"
#include "tools/wizarddriver/driver.h"
#include "ui/after_run.h"
#include "win/support/installation.h"
#include "win/support/scratch_folder.h"
#include "ui/captions.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/run_services_win32.h"
#include "ui/window_win32.h"

namespace {

using namespace test_support;

// The settings the dictionary step reads: the product and this build's dictionary patch records.
ui::RunSettings SettingsFor(std::int32_t appId) {
    // Builds fresh settings with the dictionary step switched on. The step still decides from
    // appId whether it applies, as OtherProductsHaveNoDictionaryStep shows with appId 2.
    ui::RunSettings settings;
    settings.appId = appId;
    settings.runDictionaryStep = true;
    settings.dictionaryPatches = DictionaryPatches();
    return settings;
}

class DictionaryStepInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Every case copies its starting file from the old and new subfolders of this directory,
        // so an unset AFTERRUN_DICTIONARIES stops the test here.
        dictionaries_ = WindowsPathFromEnv("AFTERRUN_DICTIONARIES");
        ASSERT_FALSE(dictionaries_.empty());
        // The form is created without a parent and never shown. RunDictionaryStep writes its log
        // line into the form's main label.
        ASSERT_TRUE(form_.Create(GetModuleHandleW(nullptr), nullptr));
    }

    ui::TfrmMainPatcher form_;
    ui::RunServices services_;
    std::wstring dictionaries_;
    const ScratchFolder scratch_;
    // dir_ is initialised from scratch_, so scratch_ must stay declared above it, because members
    // initialise in declaration order.
    const std::string dir_ = scratch_.path();
};

TEST_F(DictionaryStepInWindow, OkOnlyForAVerifiedDictionary) {
    // Only the first patch record is exercised, and the scratch file carries its old file's name.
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
        // Each case starts from an empty slot because the previous case's file is deleted first,
        // so Missing and NoDirectory find no dictionary. A failed delete of an absent file is
        // ignored.
        DeleteFileW(file.c_str());
        if (c.start == Start::Old || c.start == Start::Other)
            ASSERT_TRUE(CopyFileW((dictionaries_ + L"\\old\\" + Widen(name)).c_str(), file.c_str(), FALSE));
        if (c.start == Start::New)
            ASSERT_TRUE(CopyFileW((dictionaries_ + L"\\new\\" + Widen(name)).c_str(), file.c_str(), FALSE));
        // Other starts from the old release and is then altered by Corrupt, so the step meets
        // contents that match neither folder's copy.
        if (c.start == Start::Other) ASSERT_TRUE(Corrupt(file));

        // The label is reset to a known prefix and the percentage to -1, so the checks below see
        // only what this call appended and set.
        form_.SetMainLabel(u"log\r\n");
        form_.ProgressPercent() = -1;
        const ui::DictionaryStepOutcome outcome = ui::RunDictionaryStep(
            form_, services_, SettingsFor(12), c.start == Start::NoDirectory ? "" : dir_);
        EXPECT_EQ(outcome.changed, c.changed);
        EXPECT_EQ(!outcome.failed, c.success);
        // Whatever the outcome, the label is the prefix plus one appended line: the
        // FileBeingUpdated text in language 0 naming the file, then the OK or error suffix.
        EXPECT_EQ(form_.MainLabel(),
                  u"log\r\n" + ui::FormatText(0, TextId::FileBeingUpdated, {ui::FromSystemCodePage(name)}) +
                      ui::Text(0, c.suffix));
        // Only a rewritten old release is compared byte for byte with the new one, and it must
        // leave the progress at 100.
        if (c.start == Start::Old) {
            EXPECT_TRUE(SameBytes(file, dictionaries_ + L"\\new\\" + Widen(name)));
            EXPECT_EQ(form_.ProgressPercent(), 100);
        }
    }
}

TEST_F(DictionaryStepInWindow, OtherProductsHaveNoDictionaryStep) {
    form_.SetMainLabel(u"log\r\n");
    const ui::DictionaryStepOutcome outcome = ui::RunDictionaryStep(form_, services_, SettingsFor(2), dir_);
    EXPECT_FALSE(outcome.changed);
    EXPECT_FALSE(outcome.failed);
    // With no step, nothing is appended to the log.
    EXPECT_EQ(form_.MainLabel(), u"log\r\n");
}

// The timer shows the last group's percentage after the label saved when the step began.
TEST_F(DictionaryStepInWindow, TimerShowsThePercentage) {
    // StartProgress saves the label that the timer later prefixes. The timer handler is called
    // directly, so the test does not wait for a real timer tick.
    form_.StartProgress(u"Trwa aktualizacja ... ");
    form_.ProgressPercent() = 37;
    form_.TimerPostepProcTimer();
    EXPECT_EQ(form_.MainLabel(), u"Trwa aktualizacja ... 37%");
    form_.StopProgress();
}

}  // namespace
