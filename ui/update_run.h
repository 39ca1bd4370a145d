#pragma once
// RunUpdate: what the Update button does, synchronously on the user-interface thread. It finds the
// installation directory, walks the catalogue entries of the file set in ascending order, leaves
// current files, replaces older releases, creates files new in this release, reports the rest, runs
// the steps after the run and puts the closing text into the main label.
//
// The run is portable and makes every decision itself: what it shows and asks goes through an
// UpdateRunView (the window), what it does to the machine through UpdateRunServices (the engine and
// the host), so it runs natively against fakes as well as under the real window. Messages are
// processed only where the run calls ProcessMessages (and while a message is shown), so a language
// button may re-caption the window in the middle of a run; every text is fetched in the language
// current when it is shown.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_ids.h"
#include "engine/catalogue.h"
#include "engine/dictionary_patch.h"
#include "engine/identify.h"
#include "host/shortcut_fixups.h"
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
    // The build's dictionary patch records, in the order the dictionary step takes them; a record
    // applies when appId is one of its products.
    std::span<const TPatchSlownikInfo> dictionaryPatches;
};

// What the window shows and asks, as the run sees it. No member throws.
class UpdateRunView {
public:
    virtual ~UpdateRunView() = default;

    virtual Language InterfaceLanguage() const = 0;
    virtual std::u16string MainLabel() const = 0;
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

    // The dictionary step's percentage. Between StartProgress and StopProgress the window shows, as
    // the messages it processes let it, `label` followed by the percent ProgressPercent() holds then.
    virtual void StartProgress(std::u16string_view label) = 0;
    virtual void StopProgress() = 0;
    // The percent the line patch writes as it goes.
    virtual std::int32_t& ProgressPercent() = 0;
};

// What the run does to the machine: the engine and the host, on the real file system, registry and
// resources. No member throws; each reports through its result.
class UpdateRunServices {
public:
    virtual ~UpdateRunServices() = default;

    virtual std::string FindInstallDir(std::int32_t appId) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // "label=folder" strings; an empty folder is one that could not be found out.
    virtual std::vector<std::string> WordStartupFolders() = 0;
    virtual ReleaseMatch IdentifyRelease(int entry, const std::string& path) = 0;
    virtual bool ReplaceFile(int entry, const std::string& path) = 0;
    virtual void RemoveLeftTemporaries(const std::string& path) = 0;
    // One dictionary patch on dir + its file name; `dir` ends with a backslash. `pump` processes
    // the window's messages after each group of the script.
    virtual DictionaryPatchResult ApplyDictionaryPatch(const std::string& dir, const TPatchSlownikInfo& patch,
                                                       std::int32_t& progress, const PumpMessages& pump) = 0;
    // The shortcut changes of a shortcut patch kind for an existing installation directory (empty:
    // none), then carrying them out.
    virtual std::vector<ShortcutChange> PlanShortcutFixups(std::int32_t patchKind, std::int32_t appId,
                                                           const std::string& installDir) = 0;
    virtual void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes) = 0;
};

void RunUpdate(UpdateRunView& view, UpdateRunServices& services, const RunSettings& settings,
               RunState& state);

}  // namespace ui
