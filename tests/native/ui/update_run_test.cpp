// The update run against a fake window and machine that record what the run shows, asks and does:
// every branch of the run and of the steps after it as a table of scenarios, then the points where it
// processes messages, the language it fetches its texts in, the closing text a language change shows,
// and the text ids the expectations are built from.
#include "ui/update_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/after_run.h"
#include "ui/captions.h"

namespace {

// Each char becomes one UTF-16 unit, which matches for the plain ASCII paths and file names used
// here.
std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The fake plays both sides the run talks to: the window (view) and the machine (services).
class FakeHost : public ui::UpdateRunView, public ui::UpdateRunServices {
public:
    // What the machine looks like.
    std::string registryDir;
    // A folder exists only if its exact string is in this set; DirectoryExists also accepts a
    // lookup with one extra trailing backslash.
    std::set<std::string> directories;
    // A path absent from the map is a missing file. IdentifyRelease uses at(), so identifying such
    // a path throws.
    std::map<std::string, ReleaseMatch> files;  // path -> what identification finds
    // An empty folder after "=" stands for a start-up folder that could not be found out.
    std::vector<std::string> startupFolders;    // "label=folder"
    // ReplaceFile returns false for these paths; the scenario loop empties the set after the first
    // run.
    std::set<std::string> failingReplacements;
    // An empty optional stands for a cancelled folder dialog.
    std::optional<std::string> chosenFolder;
    // ApplyDictionaryPatch hands these out by the count of patches made so far and reports a
    // failure if the scenario runs out of results.
    std::vector<DictionaryPatchResult> dictionaryResults;  // one per dictionary patched, in order
    Language language = kPolish;
    // This runs at the end of every ProcessMessages, after the progress tick, so a test can act
    // exactly where the run yields: change the language, or read the run's state.
    std::function<void()> onProcessMessages;

    // What the run did.
    std::u16string label;
    std::vector<std::u16string> labels;  // every caption the main label took, in order
    // Only the pieces appended, without the text they were added to.
    std::vector<std::u16string> appended;
    // The texts of the message boxes, in the order shown, across all runs of a scenario.
    std::vector<std::u16string> messages;
    // Every path the run asked to write, including the attempts that failed.
    std::vector<std::string> replaced;
    // Each path the run passed to RemoveLeftTemporaries, in order.
    std::vector<std::string> tidied;
    std::vector<std::string> events;  // the window's side, in order
    // Counts every folder dialog across all runs of a scenario.
    int folderDialogs = 0;
    std::vector<std::pair<std::string, std::string>> dictionariesPatched;  // (directory, file name)
    std::vector<std::string> shortcutPlans;                                // the directory of each plan
    std::vector<std::string> shortcutsApplied;  // the link of each change carried out

    Language InterfaceLanguage() const override { return language; }
    std::u16string MainLabel() const override { return label; }
    // Each caption is recorded, so tests can check the whole sequence of what the label showed,
    // not just its last text.
    void SetMainLabel(std::u16string_view text) override {
        label = text;
        labels.push_back(label);
        events.push_back("label");
    }
    void AppendToMainLabel(std::u16string_view text) override {
        label += text;
        labels.push_back(label);
        appended.emplace_back(text);
        events.push_back("append");
    }
    void ShowMessage(std::u16string_view text) override {
        messages.emplace_back(text);
        events.push_back("message");
    }
    // The event is recorded first. Then, while a progress display is on, the timer tick is
    // simulated by overwriting the whole label with the progress text and the current percent, for
    // example a dictionary's line followed by "50%".
    void ProcessMessages() override {
        events.push_back("messages");
        // The progress timer ticks only where messages are processed.
        if (progressLabel) {
            std::string percent = std::to_string(progress) + "%";
            label = *progressLabel + Widen(percent);
            labels.push_back(label);
        }
        if (onProcessMessages) onProcessMessages();
    }
    void EnableRunButtons(bool enabled) override { events.push_back(enabled ? "buttons on" : "buttons off"); }
    void FocusCloseButton() override { events.push_back("focus"); }
    // Each call is counted and returns the configured folder, so a scenario without chosenFolder
    // acts as a cancelled dialog.
    std::optional<std::string> ChooseProgramFolder() override {
        ++folderDialogs;
        events.push_back("folder dialog");
        return chosenFolder;
    }
    // The text is passed through unchanged apart from widening, so expectations see it as the run
    // handed it over.
    std::u16string SystemText(std::string_view text) override { return Widen(text); }
    // Starting twice is a test failure; together with StopProgress this enforces strict on/off
    // pairs.
    void StartProgress(std::u16string_view text) override {
        EXPECT_FALSE(progressLabel) << "the progress display is started twice";
        progressLabel = std::u16string(text);
        events.push_back("progress on");
    }
    void StopProgress() override {
        EXPECT_TRUE(progressLabel) << "the progress display is stopped without being started";
        progressLabel.reset();
        events.push_back("progress off");
    }
    // The run writes through this reference into the fake's own counter, which is the value the
    // tick in ProcessMessages shows.
    std::int32_t& ProgressPercent() override { return progress; }

    // Settings always asks for app 12, so any other id is a failure. The returned directory is
    // empty in the scenarios without an installation.
    std::string FindInstallDir(std::int32_t appId) override {
        EXPECT_EQ(appId, 12);
        return registryDir;
    }
    // A folder is found with or without its trailing backslash, as on Windows.
    bool DirectoryExists(const std::string& path) override {
        // For example "C:\\Mirvel\\" is found when "C:\\Mirvel" is recorded. The reverse, recorded
        // with the backslash and asked without it, is not matched.
        return directories.contains(path) ||
               (path.ends_with('\\') && directories.contains(path.substr(0, path.size() - 1)));
    }
    bool FileExists(const std::string& path) override { return files.contains(path); }
    std::vector<std::string> WordStartupFolders() override { return startupFolders; }
    // The entry number is ignored; the result depends on the path alone.
    ReleaseMatch IdentifyRelease(int, const std::string& path) override { return files.at(path); }
    // Every attempt is recorded before the failure check, so failed replacements also appear in
    // replaced. A success marks the file current, so a second run finds nothing to do there.
    bool ReplaceFile(int, const std::string& path) override {
        replaced.push_back(path);
        if (failingReplacements.contains(path)) return false;
        files[path] = ReleaseMatch::Current;
        return true;
    }
    void RemoveLeftTemporaries(const std::string& path) override { tidied.push_back(path); }
    // Halfway through, the line patch processes messages, as it does after each group of its script.
    DictionaryPatchResult ApplyDictionaryPatch(const std::string& dir, const TPatchSlownikInfo& patch,
                                               std::int32_t& percent, const PumpMessages& pump) override {
        // The fake records the folder as given and the old file name of the record being applied.
        dictionariesPatched.emplace_back(dir, patch.OldFile.Name);
        // The percent is 50 while pump runs, so the tick inside ProcessMessages shows "50%". It is
        // set to 100 only after the last pump, so "100%" is never shown.
        percent = 50;
        pump();
        percent = 100;
        // The count of patches made so far picks the result, so the Nth call returns the Nth
        // scenario result.
        if (dictionariesPatched.size() > dictionaryResults.size()) {
            ADD_FAILURE() << "more dictionaries patched than the scenario has results for";
            return DictionaryPatchResult::NotFound;
        }
        return dictionaryResults[dictionariesPatched.size() - 1];
    }
    // Every plan is recorded by its directory, and each returns one change that creates a link
    // named after the patch kind; the default kind gives "kind 16.lnk".
    std::vector<ShortcutChange> PlanShortcutFixups(std::int32_t patchKind, std::int32_t appId,
                                                   const std::string& installDir) override {
        EXPECT_EQ(appId, 12);
        shortcutPlans.push_back(installDir);
        return {{.create = {{.link = "kind " + std::to_string(patchKind) + ".lnk"}}, .replaces = ""}};
    }
    // The link of every created shortcut in every change is collected, so the applied count can be
    // compared with the count of plans.
    void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes) override {
        for (const ShortcutChange& change : changes) {
            for (const NewShortcut& shortcut : change.create) shortcutsApplied.push_back(shortcut.link);
        }
    }

    // The last caption before the closing text: the opening text and the run's log.
    std::u16string LogBeforeClosing() const { return labels.size() < 2 ? u"" : labels[labels.size() - 2]; }

private:
    // Holds the text StartProgress was given while the display is on, and is empty otherwise; the
    // tick reads it to decide whether to overwrite the label.
    std::optional<std::u16string> progressLabel;
    // The counter the run writes through ProgressPercent; the tick shows it as a whole number
    // followed by a percent sign.
    std::int32_t progress = 0;
};

// The build's dictionary patch records as the step gets them: two of this product's (AppId 12)
// around one of another product's, which the step must pass over.
const TPatchSlownikInfo kDictionaries[] = {
    {.Products = AppIdSetOf({12}), .OldFile = {"SLOWNIK.DAT", 10, 1}, .NewFile = {"SLOWNIK.DAT", 11, 2}},
    {.Products = AppIdSetOf({2}), .OldFile = {"OTHER.DAT", 10, 1}, .NewFile = {"OTHER.DAT", 11, 2}},
    {.Products = AppIdSetOf({2, 12}), .OldFile = {"SLOWNIK2.DAT", 10, 1}, .NewFile = {"SLOWNIK2.DAT", 11, 2}},
};
// These are the old file names of the records whose products include app 12, in record order: the
// step is expected to patch exactly these two. OTHER.DAT belongs to app 2 alone.
const char* const kProductDictionaries[] = {"SLOWNIK.DAT", "SLOWNIK2.DAT"};

// The default recipe's kind, which brings no behaviour of its own.
constexpr std::int32_t kPlainPatchKind = 16;

// Settings fixes app 12 and product entry 35 and adds each entry to the file set. All three
// dictionary records come with it, and tests turn the dictionary step on through
// runDictionaryStep.
ui::RunSettings Settings(std::vector<int> entries, std::int32_t patchKind = kPlainPatchKind) {
    ui::RunSettings s;
    s.appId = 12;
    s.patchKind = patchKind;
    for (int entry : entries) s.fileSet.Add(static_cast<unsigned>(entry));
    s.productEntry = 35;
    s.dictionaryPatches = kDictionaries;
    return s;
}
// A single entry is wrapped in a one-element vector for the overload above.
ui::RunSettings Settings(int entry, std::int32_t patchKind = kPlainPatchKind) {
    return Settings(std::vector{entry}, patchKind);
}

// An entry that is new in the catalogue's current release (a missing file is created).
int NewFileEntry() {
    // Entries are numbered from 1 to kEntryCount inclusive. The first one whose current release is
    // 1 is taken, and 0 means none; the scenarios test asserts that one exists.
    for (int entry = 1; entry <= kEntryCount; ++entry) {
        if (EntryCurrentRelease(entry) == 1) return entry;
    }
    return 0;
}

// The text is taken in Polish, the fake's starting language, with the path as its only argument.
std::u16string PathMessage(TextId id, const std::string& path) {
    return ui::FormatText(kPolish, id, {Widen(path)});
}

// The opening text: text 271 with the product entry's title and release, whatever the file set.
std::u16string Opening() {
    // The opening is built from entry 35, the product entry Settings sets, whatever entries the
    // file set holds.
    return ui::FormatText(kPolish, TextId::Welcome,
                          {ui::EntryTitleText(35, kPolish), ui::EntryReleaseText(35)});
}

const std::string kDir = "C:\\Mirvel";  // the installation directory as the registry holds it
// These are the two start-up folders the template scenarios use; kUserStartup also serves as the
// chosen program folder in one choose-folder scenario.
const std::string kWordStartup = "C:\\Word\\Startup";
const std::string kUserStartup = "C:\\Users\\Ann\\Word";

// Each scenario is one row of the table. Its defaults describe a machine whose installation
// directory is recorded and exists, with no files and no start-up folders, and one run with the
// plain patch kind.
struct Scenario {
    const char* what;
    std::vector<int> entries;  // the file set, in ascending order
    std::int32_t patchKind = kPlainPatchKind;
    std::string registryDir = kDir;
    // When true, the recorded directory is added to the fake's folders; when false, the directory
    // stays recorded but missing.
    bool installDirExists = true;
    // This is what the folder dialog returns, and the test loop also makes it an existing folder.
    std::optional<std::string> chosenFolder;
    std::vector<std::pair<std::string, ReleaseMatch>> files;  // file names are added below
    std::vector<std::string> startupFolders;
    std::vector<std::string> failingReplacements;
    // Turns the dictionary step on in the settings; dictionaryResults are then consumed in order.
    bool dictionaryStep = false;
    std::vector<DictionaryPatchResult> dictionaryResults;  // of each of the product's dictionaries patched
    int runs = 1;  // more: started again on what the last run left, every replacement working by then

    // Expected: the last run's log and closing text; the messages and replacements of all runs.
    int folderDialogs = 0;
    // The message boxes expected over all runs together, in order.
    std::vector<std::u16string> messages;
    std::vector<TextId> log;  // LogOk or LogError after each entry's line, in the order of `entries`
    // LogOk or LogError after the line of each of the product's dictionaries; none: no dictionary step.
    std::vector<TextId> dictionaryLog;
    // Every replacement attempted over all runs, including the ones that failed.
    std::vector<std::string> replaced;
    // The closing text is both the label's last text and what ClosingText gives for the run's
    // state.
    TextId closing;
    std::optional<std::string> dictionaryDir;  // where the product's dictionaries are patched; none: nowhere
    std::optional<std::string> shortcutDir;    // the directory shortcuts are planned for; none: no plan
};

std::vector<Scenario> Scenarios() {
    // The two template entries are the only ones whose copies in start-up folders are looked at.
    const int dictionary = 35, normal = ui::kNormalTemplateEntry, startup = ui::kStartupTemplateEntry;
    // This is the entry whose missing file is created rather than reported.
    const int added = NewFileEntry();
    // Two entries below the dictionary that only the installation directory holds.
    const int module = 3, program = 7;
    // in(dir, entry) joins dir, one backslash and the entry's file name, so in(kDir, dictionary)
    // is kDir + "\\" + EntryFileName(35).
    auto in = [](const std::string& dir, int entry) { return dir + "\\" + EntryFileName(entry); };
    using enum ReleaseMatch;
    using enum TextId;
    using enum DictionaryPatchResult;
    // In scenarios without a usable installation directory the log is empty, so the expected log
    // is the opening text alone, followed by any dictionary lines.
    return {
        {.what = "current file: nothing written, NothingToUpdate",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what = "older file replaced, UpdateFinished",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Older}},
         .log = {LogOk},
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFinished},
        {.what = "older file whose replacement fails: error line, no message, UpdateFailed",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Older}},
         .failingReplacements = {in(kDir, dictionary)},
         .log = {LogError},
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFailed},
        {.what = "unknown release: UnknownFileVersion, UpdateFailed",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Unknown}},
         .messages = {PathMessage(UnknownFileVersion, in(kDir, dictionary))},
         .log = {LogError},
         .closing = UpdateFailed},
        {.what = "unreadable file: FileOpenError, UpdateFailed",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), ReadFailed}},
         .messages = {PathMessage(FileOpenError, in(kDir, dictionary))},
         .log = {LogError},
         .closing = UpdateFailed},
        {.what = "missing file: FileNotFound, UpdateFailed",
         .entries = {dictionary},
         .messages = {PathMessage(FileNotFound, in(kDir, dictionary))},
         .log = {LogError},
         .closing = UpdateFailed},
        {.what = "missing file new in this release: created, UpdateFinished",
         .entries = {added},
         .log = {LogOk},
         .replaced = {in(kDir, added)},
         .closing = UpdateFinished},
        {.what = "missing file new in this release that cannot be created: UpdateFailed",
         .entries = {added},
         .failingReplacements = {in(kDir, added)},
         .log = {LogError},
         .replaced = {in(kDir, added)},
         .closing = UpdateFailed},
        {.what = "entries with mixed outcomes: one line each in ascending order, each entry's OK its own",
         .entries = {module, program, dictionary},
         .files = {{in(kDir, module), Current}, {in(kDir, program), Unknown}, {in(kDir, dictionary), Older}},
         .messages = {PathMessage(UnknownFileVersion, in(kDir, program))},
         .log = {LogOk, LogError, LogOk},
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFailed},
        {.what = "a failing entry before a current one: the later entry still reads OK",
         .entries = {module, dictionary},
         .files = {{in(kDir, module), Older}, {in(kDir, dictionary), Current}},
         .failingReplacements = {in(kDir, module)},
         .log = {LogError, LogOk},
         .replaced = {in(kDir, module)},
         .closing = UpdateFailed},
        {.what = "run again after a replacement: the file is current, the new log replaces the old one, "
                 "NothingToUpdate",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Older}},
         .runs = 2,
         .log = {LogOk},
         .replaced = {in(kDir, dictionary)},
         .closing = NothingToUpdate},
        {.what = "run again after a failed replacement, which now works: the failure is forgotten, "
                 "UpdateFinished",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Older}},
         .failingReplacements = {in(kDir, dictionary)},
         .runs = 2,
         .log = {LogOk},
         .replaced = {in(kDir, dictionary), in(kDir, dictionary)},
         .closing = UpdateFinished},
        {.what = "run again with an unknown file: its message again, and the log of the first run is "
                 "replaced, not added to",
         .entries = {program, dictionary},
         .files = {{in(kDir, program), Unknown}, {in(kDir, dictionary), Older}},
         .runs = 2,
         .messages = {PathMessage(UnknownFileVersion, in(kDir, program)),
                      PathMessage(UnknownFileVersion, in(kDir, program))},
         .log = {LogError, LogOk},
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFailed},
        {.what = "no installation directory: InstallDirNotFound, no entry line, UpdateFailed; the dictionary "
                 "step still shows its lines and patches nothing",
         .entries = {dictionary},
         .registryDir = "",
         .installDirExists = false,
         .dictionaryStep = true,
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .dictionaryLog = {LogError, LogError},
         .closing = UpdateFailed},
        {.what = "recorded directory that does not exist: no folder dialog for this kind, "
                 "InstallDirNotFound; shortcuts are planned without a directory",
         .entries = {dictionary},
         .patchKind = kPatchKindAddedShortcuts,
         .installDirExists = false,
         .files = {{in(kDir, dictionary), Older}},
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed,
         .shortcutDir = ""},
        {.what = "choose-folder kind, directory missing, dialog cancelled: InstallDirNotFound, UpdateFailed",
         .entries = {dictionary},
         .patchKind = kPatchKindChooseFolder,
         .installDirExists = false,
         .folderDialogs = 1,
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed},
        {.what = "choose-folder kind, program chosen: its folder gets the backslash, UpdateFinished",
         .entries = {dictionary},
         .patchKind = kPatchKindChooseFolder,
         .installDirExists = false,
         .chosenFolder = kUserStartup,
         .files = {{in(kUserStartup, dictionary), Older}},
         .dictionaryStep = true,
         .dictionaryResults = {AlreadyNew, AlreadyNew},
         .folderDialogs = 1,
         .log = {LogOk},
         .dictionaryLog = {LogOk, LogOk},
         .replaced = {in(kUserStartup, dictionary)},
         .closing = UpdateFinished,
         .dictionaryDir = kUserStartup + "\\"},
        {.what = "choose-folder kind with a recorded directory: no dialog",
         .entries = {dictionary},
         .patchKind = kPatchKindChooseFolder,
         .files = {{in(kDir, dictionary), Current}},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what = "template current, missing from the start-up folders: no message, NothingToUpdate",
         .entries = {normal},
         .files = {{in(kDir, normal), Current}},
         .startupFolders = {"Word=" + kWordStartup, "User=" + kUserStartup + "\\"},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what =
             "template current here, older in a start-up folder: the folder's copy replaced, UpdateFinished",
         .entries = {normal},
         .files = {{in(kDir, normal), Current}, {in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .log = {LogOk},
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFinished},
        {.what = "start-up folder named with its trailing backslash, the template there and older: replaced "
                 "under one backslash",
         .entries = {normal},
         .files = {{in(kDir, normal), Current}, {in(kUserStartup, normal), Older}},
         .startupFolders = {"User=" + kUserStartup + "\\"},
         .log = {LogOk},
         .replaced = {in(kUserStartup, normal)},
         .closing = UpdateFinished},
        {.what = "unknown template in a start-up folder: UnknownFileVersion, the run still succeeds",
         .entries = {startup},
         .files = {{in(kDir, startup), Current}, {in(kUserStartup, startup), Unknown}},
         .startupFolders = {"User=" + kUserStartup},
         .messages = {PathMessage(UnknownFileVersion, in(kUserStartup, startup))},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what = "unreadable template in a start-up folder: FileOpenError, the run still succeeds",
         .entries = {startup},
         .files = {{in(kDir, startup), Current}, {in(kUserStartup, startup), ReadFailed}},
         .startupFolders = {"User=" + kUserStartup},
         .messages = {PathMessage(FileOpenError, in(kUserStartup, startup))},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what = "template whose replacement fails in a start-up folder: FileOpenError with its path, "
                 "UpdateFailed",
         .entries = {normal},
         .files = {{in(kDir, normal), Current},
                   {in(kWordStartup, normal), Older},
                   {in(kUserStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup, "User=" + kUserStartup},
         .failingReplacements = {in(kWordStartup, normal)},
         .messages = {PathMessage(FileOpenError, in(kWordStartup, normal))},
         .log = {LogOk},
         .replaced = {in(kWordStartup, normal), in(kUserStartup, normal)},
         .closing = UpdateFailed},
        {.what = "the other template older in a start-up folder named with its backslash, its replacement "
                 "failing: FileOpenError with the path, UpdateFailed though the log says OK",
         .entries = {startup},
         .files = {{in(kDir, startup), Current}, {in(kUserStartup, startup), Older}},
         .startupFolders = {"User=" + kUserStartup + "\\"},
         .failingReplacements = {in(kUserStartup, startup)},
         .messages = {PathMessage(FileOpenError, in(kUserStartup, startup))},
         .log = {LogOk},
         .replaced = {in(kUserStartup, startup)},
         .closing = UpdateFailed},
        {.what =
             "template missing here: FileNotFound for the installation directory, the folders still updated",
         .entries = {normal},
         .files = {{in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .messages = {PathMessage(FileNotFound, in(kDir, normal))},
         .log = {LogError},
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFailed},
        {.what = "a start-up folder that could not be found out: FileOpenError naming it, UpdateFailed, "
                 "the other folders still updated",
         .entries = {normal},
         .files = {{in(kDir, normal), Current}, {in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup, "Microsoft Word="},
         .messages = {PathMessage(FileOpenError, std::string("Microsoft Word\\") + EntryFileName(normal))},
         .log = {LogOk},
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFailed},
        {.what = "start-up folders are only looked at for the two templates",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}, {in(kWordStartup, dictionary), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .log = {LogOk},
         .closing = NothingToUpdate},
        {.what = "dictionary step that rewrites a dictionary: UpdateFinished",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionaryResults = {Rewritten, AlreadyNew},
         .log = {LogOk},
         .dictionaryLog = {LogOk, LogOk},
         .closing = UpdateFinished,
         .dictionaryDir = kDir + "\\"},
        {.what = "dictionary step with nothing to do: NothingToUpdate",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionaryResults = {AlreadyNew, AlreadyNew},
         .log = {LogOk},
         .dictionaryLog = {LogOk, LogOk},
         .closing = NothingToUpdate,
         .dictionaryDir = kDir + "\\"},
        {.what = "dictionary found in neither release: its error line, UpdateFailed",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionaryResults = {NotFound, AlreadyNew},
         .log = {LogOk},
         .dictionaryLog = {LogError, LogOk},
         .closing = UpdateFailed,
         .dictionaryDir = kDir + "\\"},
        {.what = "dictionary whose rewrite fails after a current one: only its own line reads Error, "
                 "UpdateFailed",
         .entries = {dictionary},
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionaryResults = {AlreadyNew, RewriteFailed},
         .log = {LogOk},
         .dictionaryLog = {LogOk, LogError},
         .closing = UpdateFailed,
         .dictionaryDir = kDir + "\\"},
        {.what = "help-shortcut kind: shortcuts planned for the directory the run used and carried out",
         .entries = {dictionary},
         .patchKind = kPatchKindHelpShortcuts,
         .files = {{in(kDir, dictionary), Current}},
         .log = {LogOk},
         .closing = NothingToUpdate,
         .shortcutDir = kDir + "\\"},
        {.what = "added-shortcut kind without an installation: planned with no directory",
         .entries = {dictionary},
         .patchKind = kPatchKindAddedShortcuts,
         .registryDir = "",
         .installDirExists = false,
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed,
         .shortcutDir = ""},
    };
}

// The log a run leaves before its closing text: the opening text, then each entry's line and
// suffix, then each of the product's dictionaries' line and suffix.
std::u16string ExpectedLog(const Scenario& c) {
    // The log is built in the same order the run shows it: the opening text, each entry's
    // FileBeingUpdated line followed by its LogOk or LogError, then the same for each product
    // dictionary.
    std::u16string log = Opening();
    // The loop stops at the shorter of the two lists, so a scenario with no log lines expects the
    // entry part to be empty.
    for (std::size_t i = 0; i < c.log.size() && i < c.entries.size(); ++i) {
        log += ui::FormatText(kPolish, TextId::FileBeingUpdated, {Widen(EntryFileName(c.entries[i]))});
        log += ui::Text(kPolish, c.log[i]);
    }
    // Dictionary lines are capped at the two product dictionaries; none are added when the
    // scenario expects no dictionary step.
    for (std::size_t i = 0; i < c.dictionaryLog.size() && i < std::size(kProductDictionaries); ++i) {
        log += ui::FormatText(kPolish, TextId::FileBeingUpdated, {Widen(kProductDictionaries[i])});
        log += ui::Text(kPolish, c.dictionaryLog[i]);
    }
    return log;
}

TEST(UpdateRun, Scenarios) {
    // The scenarios need at least one entry whose missing file is created rather than reported.
    ASSERT_NE(NewFileEntry(), 0) << "the catalogue has no entry new in its current release";
    // These entries must have more than one release in the compiled catalogue, so a missing file
    // of theirs is reported as FileNotFound, not created.
    for (int entry : {3, 7, ui::kNormalTemplateEntry, ui::kStartupTemplateEntry, 35})
        ASSERT_GT(EntryCurrentRelease(entry), 1) << "entry " << entry;
    // The opening text's arguments in their order: the product entry's title, then its release.
    ASSERT_TRUE(Opening().starts_with(u"Ten program uaktualni \"" + ui::EntryTitleText(35, kPolish) +
                                      u"\" do wersji " + ui::EntryReleaseText(35) + u"."));
    for (const Scenario& c : Scenarios()) {
        SCOPED_TRACE(c.what);
        // A dictionary log is only meaningful with the dictionary step turned on.
        ASSERT_TRUE(c.dictionaryStep || c.dictionaryLog.empty());
        FakeHost host;
        // A label left over from before must not survive: labels.front() has to be the opening
        // text.
        host.label = u"what the window showed before";
        host.registryDir = c.registryDir;
        // An empty registry directory is inserted only in scenarios that keep installDirExists
        // true, and none of them do.
        if (c.installDirExists) host.directories.insert(c.registryDir);
        if (c.chosenFolder) host.directories.insert(*c.chosenFolder);
        host.chosenFolder = c.chosenFolder;
        for (const auto& [path, match] : c.files) host.files[path] = match;
        host.startupFolders = c.startupFolders;
        host.failingReplacements.insert(c.failingReplacements.begin(), c.failingReplacements.end());
        host.dictionaryResults = c.dictionaryResults;
        ui::RunSettings settings = Settings(c.entries, c.patchKind);
        settings.runDictionaryStep = c.dictionaryStep;
        // One state object lives across all runs of a scenario, as it would across button presses.
        ui::RunState state;

        // The per-run records are cleared so the checks see only the last run. Messages,
        // replacements and folder dialogs are left to accumulate over runs.
        for (int run = 0; run < c.runs; ++run) {
            host.labels.clear();
            host.events.clear();
            host.dictionariesPatched.clear();
            host.shortcutPlans.clear();
            host.shortcutsApplied.clear();
            ui::RunUpdate(host, host, settings, state);
            // After the first run every replacement works, which is what the "run again" scenarios
            // rely on.
            host.failingReplacements.clear();
        }

        EXPECT_EQ(host.folderDialogs, c.folderDialogs);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(host.LogBeforeClosing(), ExpectedLog(c));
        EXPECT_EQ(host.labels.front(), Opening()) << "a run starts over with the opening text";
        EXPECT_EQ(host.replaced, c.replaced);
        EXPECT_EQ(host.label, ui::Text(kPolish, c.closing));
        // The label's closing text and ClosingText must agree.
        EXPECT_EQ(ui::ClosingText(state), c.closing);
        // The expected patches are both product dictionaries in dictionaryDir, in order, or no
        // patch at all when dictionaryDir is empty.
        std::vector<std::pair<std::string, std::string>> patched;
        if (c.dictionaryDir) {
            for (const char* name : kProductDictionaries) patched.emplace_back(*c.dictionaryDir, name);
        }
        EXPECT_EQ(host.dictionariesPatched, patched);
        EXPECT_EQ(host.shortcutPlans,
                  c.shortcutDir ? std::vector{*c.shortcutDir} : std::vector<std::string>{});
        EXPECT_EQ(host.shortcutsApplied.size(), host.shortcutPlans.size()) << "a plan is carried out as made";
        // The focus event must appear exactly when the closing text is not UpdateFailed.
        const bool focused = std::find(host.events.begin(), host.events.end(), "focus") != host.events.end();
        EXPECT_EQ(focused, c.closing != TextId::UpdateFailed) << "the focus moves to Finish after a success";
    }
}

// While a dictionary is patched the window shows its line with the percentage after it, as far as
// the messages the patch processes let the timer tick; the line's suffix then replaces the percentage.
TEST(UpdateRun, DictionaryStepShowsThePercentageOnlyWhileItWorks) {
    FakeHost host;
    host.registryDir = kDir;
    host.directories.insert(kDir);
    // The entry is current, so nothing is replaced and its line ends with LogOk before the
    // dictionary step starts.
    host.files[kDir + "\\" + EntryFileName(35)] = ReleaseMatch::Current;
    // The first dictionary is rewritten and the second found already new; both lines therefore end
    // with LogOk.
    host.dictionaryResults = {DictionaryPatchResult::Rewritten, DictionaryPatchResult::AlreadyNew};
    ui::RunSettings settings = Settings(35);
    settings.runDictionaryStep = true;
    ui::RunState state;
    ui::RunUpdate(host, host, settings, state);
    // first is the log up to the first dictionary's line, before its suffix.
    const std::u16string first =
        Opening() + ui::FormatText(kPolish, TextId::FileBeingUpdated, {Widen(EntryFileName(35))}) +
        ui::Text(kPolish, TextId::LogOk) +
        ui::FormatText(kPolish, TextId::FileBeingUpdated, {u"SLOWNIK.DAT"});
    const std::u16string second = first + ui::Text(kPolish, TextId::LogOk) +
                                  ui::FormatText(kPolish, TextId::FileBeingUpdated, {u"SLOWNIK2.DAT"});
    // These are the last six captions in order: the tick at 50% during the first patch, its
    // suffix, the second line appended, its tick, its suffix, then the closing text. No "100%"
    // appears, because no messages are processed after the percent reaches 100.
    const std::vector<std::u16string> expected = {first + u"50%",
                                                  first + ui::Text(kPolish, TextId::LogOk),
                                                  second,
                                                  second + u"50%",
                                                  second + ui::Text(kPolish, TextId::LogOk),
                                                  ui::Text(kPolish, TextId::UpdateFinished)};
    // Only the tail is compared, so the captions before the dictionary step are not pinned here.
    ASSERT_GE(host.labels.size(), expected.size());
    EXPECT_EQ(
        std::vector(host.labels.end() - static_cast<std::ptrdiff_t>(expected.size()), host.labels.end()),
        expected);
    // The progress display is started and stopped once per dictionary, that is, twice.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "progress on"), 2);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "progress off"), 2);
}

// What each result of a dictionary patch means for the step: only a dictionary found already new
// is no change, and only that and a verified rewrite are no failure (a failed rewrite leaves the
// old release in place).
TEST(DictionaryStep, OutcomeOfEachPatchResult) {
    struct Case {
        DictionaryPatchResult result;
        TextId suffix;
        bool changed, failed;
    };
    const Case cases[] = {
        {DictionaryPatchResult::AlreadyNew, TextId::LogOk, false, false},
        {DictionaryPatchResult::Rewritten, TextId::LogOk, true, false},
        {DictionaryPatchResult::NotFound, TextId::LogError, true, true},
        {DictionaryPatchResult::RewriteFailed, TextId::LogError, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // A fresh host starts with an empty label, so after the step the label holds just the two
        // dictionary lines.
        FakeHost host;
        host.directories.insert(kDir);
        host.dictionaryResults = {c.result, DictionaryPatchResult::AlreadyNew};
        // The step is given kDir without a backslash. The second result is always AlreadyNew, so
        // the outcome reflects only the first dictionary's result.
        const ui::DictionaryStepOutcome outcome = ui::RunDictionaryStep(host, host, Settings(35), kDir);
        EXPECT_EQ(outcome.changed, c.changed);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(host.label, ui::FormatText(kPolish, TextId::FileBeingUpdated, {u"SLOWNIK.DAT"}) +
                                  ui::Text(kPolish, c.suffix) +
                                  ui::FormatText(kPolish, TextId::FileBeingUpdated, {u"SLOWNIK2.DAT"}) +
                                  ui::Text(kPolish, TextId::LogOk));
        // The step appends the backslash to the folder before patching.
        const std::vector<std::pair<std::string, std::string>> patched = {{kDir + "\\", "SLOWNIK.DAT"},
                                                                          {kDir + "\\", "SLOWNIK2.DAT"}};
        EXPECT_EQ(host.dictionariesPatched, patched);
    }
}

// The window repaints and the language buttons work only where the run processes messages: after
// the opening text, after each entry's line, after the buttons come back and at the very end.
TEST(UpdateRun, ShowsItsStepsInOrderAndProcessesMessagesAtTheNamedPoints) {
    FakeHost host;
    host.registryDir = kDir;
    host.directories.insert(kDir);
    // An unknown release makes the run show one message box between the entry's line and its error
    // suffix.
    host.files[kDir + "\\" + EntryFileName(35)] = ReleaseMatch::Unknown;
    ui::RunState state;
    ui::RunUpdate(host, host, Settings(35), state);
    // The opening label and the buttons going off, then a yield; the entry's line and a yield; the
    // message box and the error suffix. Then the buttons come back and the run yields, shows the
    // closing label and yields once more.
    const std::vector<std::string> expected = {
        "label",  "buttons off", "messages", "append", "messages", "message",
        "append", "buttons on",  "messages", "label",  "messages",
    };
    EXPECT_EQ(host.events, expected);
}

TEST(UpdateRun, StartsOverWithTheOpeningTextAndClearsTheLastRunsFlags) {
    FakeHost host;
    host.registryDir = kDir;
    host.directories.insert(kDir);
    host.files[kDir + "\\" + EntryFileName(35)] = ReleaseMatch::Current;
    host.label = u"log of an earlier run";
    // These flags are what an earlier run left; the run must reset them before its first yield.
    ui::RunState state{.success = false, .finished = true, .changed = true};
    std::vector<std::optional<TextId>> closingDuringRun;
    // ClosingText is recorded at each yield, which shows what a language change at that point
    // would display.
    host.onProcessMessages = [&] { closingDuringRun.push_back(ui::ClosingText(state)); };
    ui::RunUpdate(host, host, Settings(35), state);
    // While the run goes, a language change shows the opening text; once the buttons are back, the
    // closing text of this run.
    const std::vector<std::optional<TextId>> expected = {std::nullopt, std::nullopt, TextId::NothingToUpdate,
                                                         TextId::NothingToUpdate};
    // Four yields, the same four points the ordering test pins for a run over one entry.
    EXPECT_EQ(closingDuringRun, expected);
    EXPECT_EQ(host.label, ui::Text(kPolish, TextId::NothingToUpdate));
}

// A language button pressed while the run processes messages: every later text comes in the new
// language.
TEST(UpdateRun, TextsFollowALanguageChangeInTheMiddleOfTheRun) {
    FakeHost host;
    host.registryDir = kDir;
    host.directories.insert(kDir);
    const std::string file = kDir + "\\" + EntryFileName(35);
    host.files[file] = ReleaseMatch::ReadFailed;
    // Every yield switches to German, including the first one, right after the opening text, so
    // every later text comes in German.
    host.onProcessMessages = [&] { host.language = kGerman; };
    ui::RunState state;
    ui::RunUpdate(host, host, Settings(35), state);
    const std::vector<std::u16string> messages = {
        ui::FormatText(kGerman, TextId::FileOpenError, {Widen(file)})};
    EXPECT_EQ(host.messages, messages);
    // Two appended pieces: the entry's line and its error suffix.
    ASSERT_EQ(host.appended.size(), 2u);
    EXPECT_EQ(host.appended[0],
              ui::FormatText(kGerman, TextId::FileBeingUpdated, {Widen(EntryFileName(35))}));
    EXPECT_EQ(host.appended[1], ui::Text(kGerman, TextId::LogError));
    EXPECT_EQ(host.label, ui::Text(kGerman, TextId::UpdateFailed));
}

TEST(UpdateRun, EntriesOutsideTheFileSetShowNothingAndEachFolderIsTidiedOnce) {
    FakeHost host;
    // The registry's directory already ends with a backslash, and the folder is recorded with it
    // too.
    host.registryDir = kDir + "\\";
    host.directories.insert(kDir + "\\");
    ui::RunSettings settings = Settings(ui::kNormalTemplateEntry);
    // Both templates are in the file set, so the start-up folder is looked at for each of them.
    settings.fileSet.Add(ui::kStartupTemplateEntry);
    for (int entry : {ui::kNormalTemplateEntry, ui::kStartupTemplateEntry})
        host.files[kDir + "\\" + EntryFileName(entry)] = ReleaseMatch::Current;
    host.startupFolders = {"Word=" + kWordStartup};
    ui::RunState state;
    ui::RunUpdate(host, host, settings, state);
    // Two entries, two lines each; the two folders tidied once, beside the first file looked at there.
    EXPECT_EQ(host.appended.size(), 4u);
    const std::vector<std::string> tidied = {kDir + "\\" + EntryFileName(ui::kNormalTemplateEntry),
                                             kWordStartup + "\\" + EntryFileName(ui::kNormalTemplateEntry)};
    // The backslash from the registry is not doubled in the tidied path. Each folder is tidied
    // beside the normal template, the first file looked at there.
    EXPECT_EQ(host.tidied, tidied);
    EXPECT_EQ(ui::ClosingText(state), TextId::NothingToUpdate);
}

TEST(ClosingText, FollowsTheFlagsOfTheLastRun) {
    struct Case {
        ui::RunState state;
        std::optional<TextId> expected;
    };
    // There is no closing text until the run has finished. A finished success reads UpdateFinished
    // if something changed and NothingToUpdate if not, and a finished failure reads UpdateFailed
    // whether or not anything changed.
    const Case cases[] = {
        {{.success = false, .finished = false, .changed = false}, std::nullopt},
        {{.success = true, .finished = false, .changed = true}, std::nullopt},
        {{.success = true, .finished = true, .changed = true}, TextId::UpdateFinished},
        {{.success = true, .finished = true, .changed = false}, TextId::NothingToUpdate},
        {{.success = false, .finished = true, .changed = true}, TextId::UpdateFailed},
        {{.success = false, .finished = true, .changed = false}, TextId::UpdateFailed},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ClosingText(c.state), c.expected);
}

// Every other expectation here is built from TextId names, so the names must be the numbers the
// installer's texts have: a name bound to the wrong number would make both sides wrong alike.
TEST(TextIds, EachNameIsTheNumberOfItsText) {
    struct Pin {
        TextId id;
        int number;
        const char* name;
    };
    // Each pin ties a TextId name to the number of the installer's text; the name is printed when
    // a number does not match.
    const Pin pins[] = {
        {TextId::Cancel, 6, "Cancel"},
        {TextId::Finish, 7, "Finish"},
        {TextId::Attention, 181, "Attention"},
        {TextId::Yes, 182, "Yes"},
        {TextId::No, 183, "No"},
        {TextId::WindowTitle, 261, "WindowTitle"},
        {TextId::VersionLine, 263, "VersionLine"},
        {TextId::Update, 264, "Update"},
        {TextId::LogOk, 267, "LogOk"},
        {TextId::LogError, 268, "LogError"},
        {TextId::OpenDialogTitle, 269, "OpenDialogTitle"},
        {TextId::Welcome, 271, "Welcome"},
        {TextId::UpdateFinished, 272, "UpdateFinished"},
        {TextId::UpdateFailed, 273, "UpdateFailed"},
        {TextId::NothingToUpdate, 274, "NothingToUpdate"},
        {TextId::FileBeingUpdated, 276, "FileBeingUpdated"},
        {TextId::InstallDirNotFound, 277, "InstallDirNotFound"},
        {TextId::FileNotFound, 278, "FileNotFound"},
        {TextId::UnknownFileVersion, 279, "UnknownFileVersion"},
        {TextId::FileOpenError, 280, "FileOpenError"},
    };
    for (const Pin& pin : pins) EXPECT_EQ(static_cast<int>(pin.id), pin.number) << pin.name;
}

}  // namespace
