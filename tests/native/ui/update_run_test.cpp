// The update run against a fake host that records what the run shows and asks: every branch of the
// run as a table of scenarios, then the points where it processes messages, the language it fetches
// its texts in, and the closing text a language change shows.
#include "ui/update_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/captions.h"

namespace {

using ui::DictionaryStepOutcome;

std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

class FakeHost : public ui::UpdateRunHost {
public:
    // What the machine looks like.
    std::string registryDir;
    std::set<std::string> directories;
    std::map<std::string, ReleaseMatch> files;  // path -> what identification finds
    std::vector<std::string> startupFolders;    // "label=folder"
    std::set<std::string> failingReplacements;
    std::optional<std::string> chosenFolder;
    DictionaryStepOutcome dictionary;
    Language language = kPolish;
    std::function<void()> onProcessMessages;

    // What the run did.
    std::u16string label;
    std::vector<std::u16string> appended;
    std::vector<std::u16string> messages;
    std::vector<std::string> replaced;
    std::vector<std::string> tidied;
    std::vector<std::string> events;  // the window's side, in order
    int folderDialogs = 0;
    std::vector<std::string> dictionaryDirs, shortcutDirs;

    Language InterfaceLanguage() const override { return language; }
    void SetMainLabel(std::u16string_view text) override {
        label = text;
        events.push_back("label");
    }
    void AppendToMainLabel(std::u16string_view text) override {
        label += text;
        appended.emplace_back(text);
        events.push_back("append");
    }
    void ShowMessage(std::u16string_view text) override {
        messages.emplace_back(text);
        events.push_back("message");
    }
    void ProcessMessages() override {
        events.push_back("messages");
        if (onProcessMessages) onProcessMessages();
    }
    void EnableRunButtons(bool enabled) override { events.push_back(enabled ? "buttons on" : "buttons off"); }
    void FocusCloseButton() override { events.push_back("focus"); }
    std::optional<std::string> ChooseProgramFolder() override {
        ++folderDialogs;
        events.push_back("folder dialog");
        return chosenFolder;
    }
    std::u16string SystemText(std::string_view text) override { return Widen(text); }

    std::string FindInstallDir(std::int32_t appId) override {
        EXPECT_EQ(appId, 12);
        return registryDir;
    }
    bool DirectoryExists(const std::string& path) override { return directories.contains(path); }
    bool FileExists(const std::string& path) override { return files.contains(path); }
    std::vector<std::string> WordStartupFolders() override { return startupFolders; }
    ReleaseMatch IdentifyRelease(int, const std::string& path) override { return files.at(path); }
    bool ReplaceFile(int, const std::string& path) override {
        replaced.push_back(path);
        if (failingReplacements.contains(path)) return false;
        files[path] = ReleaseMatch::Current;
        return true;
    }
    void RemoveLeftTemporaries(const std::string& path) override { tidied.push_back(path); }
    DictionaryStepOutcome RunDictionaryStep(const std::string& installDir) override {
        dictionaryDirs.push_back(installDir);
        return dictionary;
    }
    void FixShortcutsAfterRun(const std::string& installDir) override { shortcutDirs.push_back(installDir); }
};

// The default recipe's kind, which brings no behaviour of its own.
constexpr std::int32_t kPlainPatchKind = 16;

ui::RunSettings Settings(int entry, std::int32_t patchKind = kPlainPatchKind) {
    ui::RunSettings s;
    s.appId = 12;
    s.patchKind = patchKind;
    s.fileSet.Add(static_cast<unsigned>(entry));
    s.productEntry = 35;
    return s;
}

// An entry that is new in the catalogue's current release (a missing file is created).
int NewFileEntry() {
    for (int entry = 1; entry <= kEntryCount; ++entry) {
        if (EntryCurrentRelease(entry) == 1) return entry;
    }
    return 0;
}

std::u16string PathMessage(TextId id, const std::string& path) {
    return ui::FormatText(kPolish, id, {Widen(path)});
}

const std::string kDir = "C:\\Mirvel";  // the installation directory as the registry holds it
const std::string kWordStartup = "C:\\Word\\Startup";
const std::string kUserStartup = "C:\\Users\\Ann\\Word";

struct Scenario {
    const char* what;
    int entry;
    std::int32_t patchKind = kPlainPatchKind;
    std::string registryDir = kDir;
    bool installDirExists = true;
    std::optional<std::string> chosenFolder;
    std::vector<std::pair<std::string, ReleaseMatch>> files;  // file names are added below
    std::vector<std::string> startupFolders;
    std::vector<std::string> failingReplacements;
    bool dictionaryStep = false;
    DictionaryStepOutcome dictionary;

    // Expected.
    int folderDialogs = 0;
    std::vector<std::u16string> messages;
    std::optional<TextId> logSuffix;  // LogOk or LogError after the entry's line; none: no line
    std::vector<std::string> replaced;
    TextId closing;
    std::string stepsDir;  // the directory the steps after the run get
};

std::vector<Scenario> Scenarios() {
    const int dictionary = 35, normal = ui::kNormalTemplateEntry, startup = ui::kStartupTemplateEntry;
    const int added = NewFileEntry();
    auto in = [](const std::string& dir, int entry) { return dir + "\\" + EntryFileName(entry); };
    using enum ReleaseMatch;
    using enum TextId;
    return {
        {.what = "current file: nothing written, NothingToUpdate",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Current}},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "older file replaced, UpdateFinished",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Older}},
         .logSuffix = LogOk,
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFinished,
         .stepsDir = kDir + "\\"},
        {.what = "older file whose replacement fails: error line, no message, UpdateFailed",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Older}},
         .failingReplacements = {in(kDir, dictionary)},
         .logSuffix = LogError,
         .replaced = {in(kDir, dictionary)},
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "unknown release: UnknownFileVersion, UpdateFailed",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Unknown}},
         .messages = {PathMessage(UnknownFileVersion, in(kDir, dictionary))},
         .logSuffix = LogError,
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "unreadable file: FileOpenError, UpdateFailed",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), ReadFailed}},
         .messages = {PathMessage(FileOpenError, in(kDir, dictionary))},
         .logSuffix = LogError,
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "missing file: FileNotFound, UpdateFailed",
         .entry = dictionary,
         .messages = {PathMessage(FileNotFound, in(kDir, dictionary))},
         .logSuffix = LogError,
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "missing file new in this release: created, UpdateFinished",
         .entry = added,
         .logSuffix = LogOk,
         .replaced = {in(kDir, added)},
         .closing = UpdateFinished,
         .stepsDir = kDir + "\\"},
        {.what = "missing file new in this release that cannot be created: UpdateFailed",
         .entry = added,
         .failingReplacements = {in(kDir, added)},
         .logSuffix = LogError,
         .replaced = {in(kDir, added)},
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "no installation directory: InstallDirNotFound, no entry line, UpdateFailed; the steps get "
                 "the empty directory",
         .entry = dictionary,
         .registryDir = "",
         .installDirExists = false,
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed,
         .stepsDir = ""},
        {.what = "recorded directory that does not exist: no folder dialog for this kind, "
                 "InstallDirNotFound; the steps get "
                 "it as recorded",
         .entry = dictionary,
         .installDirExists = false,
         .files = {{in(kDir, dictionary), Older}},
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed,
         .stepsDir = kDir},
        {.what = "choose-folder kind, directory missing, dialog cancelled: InstallDirNotFound, UpdateFailed",
         .entry = dictionary,
         .patchKind = kPatchKindChooseFolder,
         .installDirExists = false,
         .folderDialogs = 1,
         .messages = {ui::Text(kPolish, InstallDirNotFound)},
         .closing = UpdateFailed,
         .stepsDir = kDir},
        {.what = "choose-folder kind, program chosen: its folder gets the backslash, UpdateFinished",
         .entry = dictionary,
         .patchKind = kPatchKindChooseFolder,
         .installDirExists = false,
         .chosenFolder = kUserStartup,
         .files = {{in(kUserStartup, dictionary), Older}},
         .folderDialogs = 1,
         .logSuffix = LogOk,
         .replaced = {in(kUserStartup, dictionary)},
         .closing = UpdateFinished,
         .stepsDir = kUserStartup + "\\"},
        {.what = "choose-folder kind with a recorded directory: no dialog",
         .entry = dictionary,
         .patchKind = kPatchKindChooseFolder,
         .files = {{in(kDir, dictionary), Current}},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "template current, missing from the start-up folders: no message, NothingToUpdate",
         .entry = normal,
         .files = {{in(kDir, normal), Current}},
         .startupFolders = {"Word=" + kWordStartup, "User=" + kUserStartup + "\\"},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what =
             "template current here, older in a start-up folder: the folder's copy replaced, UpdateFinished",
         .entry = normal,
         .files = {{in(kDir, normal), Current}, {in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .logSuffix = LogOk,
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFinished,
         .stepsDir = kDir + "\\"},
        {.what = "unknown template in a start-up folder: UnknownFileVersion, the run still succeeds",
         .entry = startup,
         .files = {{in(kDir, startup), Current}, {in(kUserStartup, startup), Unknown}},
         .startupFolders = {"User=" + kUserStartup},
         .messages = {PathMessage(UnknownFileVersion, in(kUserStartup, startup))},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "unreadable template in a start-up folder: FileOpenError, the run still succeeds",
         .entry = startup,
         .files = {{in(kDir, startup), Current}, {in(kUserStartup, startup), ReadFailed}},
         .startupFolders = {"User=" + kUserStartup},
         .messages = {PathMessage(FileOpenError, in(kUserStartup, startup))},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "template whose replacement fails in a start-up folder: FileOpenError with its path, "
                 "UpdateFailed",
         .entry = normal,
         .files = {{in(kDir, normal), Current},
                   {in(kWordStartup, normal), Older},
                   {in(kUserStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup, "User=" + kUserStartup},
         .failingReplacements = {in(kWordStartup, normal)},
         .messages = {PathMessage(FileOpenError, in(kWordStartup, normal))},
         .logSuffix = LogOk,
         .replaced = {in(kWordStartup, normal), in(kUserStartup, normal)},
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what =
             "template missing here: FileNotFound for the installation directory, the folders still updated",
         .entry = normal,
         .files = {{in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .messages = {PathMessage(FileNotFound, in(kDir, normal))},
         .logSuffix = LogError,
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "a start-up folder that could not be found out: FileOpenError naming it, UpdateFailed, "
                 "the other folders still updated",
         .entry = normal,
         .files = {{in(kDir, normal), Current}, {in(kWordStartup, normal), Older}},
         .startupFolders = {"Word=" + kWordStartup, "Microsoft Word="},
         .messages = {PathMessage(FileOpenError, std::string("Microsoft Word\\") + EntryFileName(normal))},
         .logSuffix = LogOk,
         .replaced = {in(kWordStartup, normal)},
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
        {.what = "start-up folders are only looked at for the two templates",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Current}, {in(kWordStartup, dictionary), Older}},
         .startupFolders = {"Word=" + kWordStartup},
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "dictionary step that changes a dictionary: UpdateFinished",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionary = {.changed = true, .failed = false},
         .logSuffix = LogOk,
         .closing = UpdateFinished,
         .stepsDir = kDir + "\\"},
        {.what = "dictionary step with nothing to do: NothingToUpdate",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .logSuffix = LogOk,
         .closing = NothingToUpdate,
         .stepsDir = kDir + "\\"},
        {.what = "dictionary step that fails: UpdateFailed",
         .entry = dictionary,
         .files = {{in(kDir, dictionary), Current}},
         .dictionaryStep = true,
         .dictionary = {.changed = true, .failed = true},
         .logSuffix = LogOk,
         .closing = UpdateFailed,
         .stepsDir = kDir + "\\"},
    };
}

TEST(UpdateRun, Scenarios) {
    ASSERT_NE(NewFileEntry(), 0) << "the catalogue has no entry new in its current release";
    ASSERT_GT(EntryCurrentRelease(ui::kNormalTemplateEntry), 1);
    ASSERT_GT(EntryCurrentRelease(ui::kStartupTemplateEntry), 1);
    ASSERT_GT(EntryCurrentRelease(35), 1);
    for (const Scenario& c : Scenarios()) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.registryDir = c.registryDir;
        if (c.installDirExists) host.directories.insert(c.registryDir);
        if (c.chosenFolder) host.directories.insert(*c.chosenFolder);
        host.chosenFolder = c.chosenFolder;
        for (const auto& [path, match] : c.files) host.files[path] = match;
        host.startupFolders = c.startupFolders;
        host.failingReplacements.insert(c.failingReplacements.begin(), c.failingReplacements.end());
        host.dictionary = c.dictionary;
        ui::RunSettings settings = Settings(c.entry, c.patchKind);
        settings.runDictionaryStep = c.dictionaryStep;
        ui::RunState state;

        ui::RunUpdate(host, settings, state);

        EXPECT_EQ(host.folderDialogs, c.folderDialogs);
        EXPECT_EQ(host.messages, c.messages);
        std::vector<std::u16string> lines;
        if (c.logSuffix) {
            lines = {ui::FormatText(kPolish, TextId::FileBeingUpdated, {Widen(EntryFileName(c.entry))}),
                     ui::Text(kPolish, *c.logSuffix)};
        }
        EXPECT_EQ(host.appended, lines);
        EXPECT_EQ(host.replaced, c.replaced);
        EXPECT_EQ(host.label, ui::Text(kPolish, c.closing));
        EXPECT_EQ(ui::ClosingText(state), c.closing);
        EXPECT_EQ(host.dictionaryDirs,
                  c.dictionaryStep ? std::vector{c.stepsDir} : std::vector<std::string>{});
        EXPECT_EQ(host.shortcutDirs, std::vector{c.stepsDir});
        const bool focused = std::find(host.events.begin(), host.events.end(), "focus") != host.events.end();
        EXPECT_EQ(focused, c.closing != TextId::UpdateFailed) << "the focus moves to Finish after a success";
    }
}

// The window repaints and the language buttons work only where the run processes messages: after
// the opening text, after each entry's line, after the buttons come back and at the very end.
TEST(UpdateRun, ShowsItsStepsInOrderAndProcessesMessagesAtTheNamedPoints) {
    FakeHost host;
    host.registryDir = kDir;
    host.directories.insert(kDir);
    host.files[kDir + "\\" + EntryFileName(35)] = ReleaseMatch::Unknown;
    ui::RunState state;
    ui::RunUpdate(host, Settings(35), state);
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
    ui::RunState state{.success = false, .finished = true, .changed = true};
    std::vector<std::optional<TextId>> closingDuringRun;
    host.onProcessMessages = [&] { closingDuringRun.push_back(ui::ClosingText(state)); };
    ui::RunUpdate(host, Settings(35), state);
    // While the run goes, a language change shows the opening text; once the buttons are back, the
    // closing text of this run.
    const std::vector<std::optional<TextId>> expected = {std::nullopt, std::nullopt, TextId::NothingToUpdate,
                                                         TextId::NothingToUpdate};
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
    host.onProcessMessages = [&] { host.language = kGerman; };
    ui::RunState state;
    ui::RunUpdate(host, Settings(35), state);
    const std::vector<std::u16string> messages = {
        ui::FormatText(kGerman, TextId::FileOpenError, {Widen(file)})};
    EXPECT_EQ(host.messages, messages);
    ASSERT_EQ(host.appended.size(), 2u);
    EXPECT_EQ(host.appended[0],
              ui::FormatText(kGerman, TextId::FileBeingUpdated, {Widen(EntryFileName(35))}));
    EXPECT_EQ(host.appended[1], ui::Text(kGerman, TextId::LogError));
    EXPECT_EQ(host.label, ui::Text(kGerman, TextId::UpdateFailed));
}

TEST(UpdateRun, EntriesOutsideTheFileSetShowNothingAndEachFolderIsTidiedOnce) {
    FakeHost host;
    host.registryDir = kDir + "\\";
    host.directories.insert(kDir + "\\");
    ui::RunSettings settings = Settings(ui::kNormalTemplateEntry);
    settings.fileSet.Add(ui::kStartupTemplateEntry);
    for (int entry : {ui::kNormalTemplateEntry, ui::kStartupTemplateEntry})
        host.files[kDir + "\\" + EntryFileName(entry)] = ReleaseMatch::Current;
    host.startupFolders = {"Word=" + kWordStartup};
    ui::RunState state;
    ui::RunUpdate(host, settings, state);
    // Two entries, two lines each; the two folders tidied once, beside the first file looked at there.
    EXPECT_EQ(host.appended.size(), 4u);
    const std::vector<std::string> tidied = {kDir + "\\" + EntryFileName(ui::kNormalTemplateEntry),
                                             kWordStartup + "\\" + EntryFileName(ui::kNormalTemplateEntry)};
    EXPECT_EQ(host.tidied, tidied);
    EXPECT_EQ(ui::ClosingText(state), TextId::NothingToUpdate);
}

TEST(ClosingText, FollowsTheFlagsOfTheLastRun) {
    struct Case {
        ui::RunState state;
        std::optional<TextId> expected;
    };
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

}  // namespace
