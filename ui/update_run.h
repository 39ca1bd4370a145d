#pragma once
// RunUpdate: what the Update button does, synchronously on the user-interface thread. It finds the
// installation directory, walks the catalogue entries of the file set in ascending order, leaves
// current files, replaces older releases, creates files new in this release, reports the rest, runs
// the steps after the run and puts the closing text into the main label.
//
// The run is portable: everything it asks of the window, the engine and the host goes through one
// UpdateRunHost, so it runs natively against a fake as well as under the real window. Messages are
// processed only where the run calls ProcessMessages (and while a message is shown), so a language
// button may re-caption the window in the middle of a run; every text is fetched in the language
// current when it is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_ids.h"
#include "engine/catalogue.h"
#include "engine/identify.h"
#include "profile/patch_kinds.h"
#include "texts/language.h"

namespace ui {

// The Word templates that also live in Word's start-up folders, not only in the installation
// directory.
inline constexpr int kNormalTemplateEntry = 29;
inline constexpr int kStartupTemplateEntry = 30;

// What the window shows after a run and after a language change. The window owns it; the run
// writes it.
struct RunState {
    bool success = false;   // the last run had no error
    bool finished = false;  // a run has completed
    bool changed = false;   // the last run replaced or created something
};

// The closing text of a finished run; nullopt before any run finished (the label then shows the
// opening text).
std::optional<TextId> ClosingText(const RunState& state);

struct RunSettings {
    std::int32_t appId = 0;
    std::int32_t patchKind = 0;
    FileSet fileSet;
    int productEntry = 0;
    bool runDictionaryStep = false;
};

struct DictionaryStepOutcome {
    bool changed = false;  // some dictionary was changed, or its patch failed
    bool failed = false;   // some dictionary could not be brought up to date
};

// The window, engine and host as the run sees them. No member throws; each reports through its
// result.
class UpdateRunHost {
public:
    virtual ~UpdateRunHost() = default;

    // The window.
    virtual Language InterfaceLanguage() const = 0;
    virtual void SetMainLabel(std::u16string_view text) = 0;
    virtual void AppendToMainLabel(std::u16string_view text) = 0;
    virtual void ShowMessage(std::u16string_view text) = 0;  // the question dialog, one OK button
    virtual void ProcessMessages() = 0;
    virtual void EnableRunButtons(bool enabled) = 0;  // the Update and close buttons
    virtual void FocusCloseButton() = 0;
    // The open-file dialog: the directory of the program file the user picks (UTF-8), without a
    // trailing backslash; nullopt when cancelled.
    virtual std::optional<std::string> ChooseProgramFolder() = 0;
    // A path or file name (UTF-8), as the window shows it.
    virtual std::u16string SystemText(std::string_view text) = 0;

    // The engine and the host.
    virtual std::string FindInstallDir(std::int32_t appId) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // "label=folder" strings; an empty folder is one that could not be found out.
    virtual std::vector<std::string> WordStartupFolders() = 0;
    virtual ReleaseMatch IdentifyRelease(int entry, const std::string& path) = 0;
    virtual bool ReplaceFile(int entry, const std::string& path) = 0;
    virtual void RemoveLeftTemporaries(const std::string& path) = 0;
    virtual DictionaryStepOutcome RunDictionaryStep(const std::string& installDir) = 0;
    virtual void FixShortcutsAfterRun(const std::string& installDir) = 0;
};

void RunUpdate(UpdateRunHost& host, const RunSettings& settings, RunState& state);

}  // namespace ui
