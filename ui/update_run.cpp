#include "ui/update_run.h"

#include <set>

#include "host/shell.h"
#include "ui/after_run.h"
#include "ui/captions.h"

namespace ui {

namespace {

bool IsStartupFolderEntry(int entry) {
    return entry == kNormalTemplateEntry || entry == kStartupTemplateEntry;
}

// The directory in a "label=directory" string: everything after the first equals sign.
std::string DirectoryOf(const std::string& item) {
    std::size_t at = item.find('=');
    return at == std::string::npos ? std::string() : item.substr(at + 1);
}

// The label in a "label=directory" string: everything before the first equals sign.
std::string LabelOf(const std::string& item) { return item.substr(0, item.find('=')); }

class Run {
public:
    Run(UpdateRunView& view, UpdateRunServices& services, const RunSettings& settings, RunState& state)
        : view_(view), services_(services), settings_(settings), state_(state) {}

    void Execute() {
        state_.success = true;
        state_.finished = false;
        changed_ = false;
        // Replaces whatever the label held, the log of an earlier run too.
        view_.SetMainLabel(FormatText(CurrentLanguage(), TextId::Welcome,
                                      {EntryTitleText(settings_.productEntry, CurrentLanguage()),
                                       EntryReleaseText(settings_.productEntry)}));
        view_.EnableRunButtons(false);
        view_.ProcessMessages();

        std::string installDir = services_.FindInstallDir(settings_.appId);
        if (!IsExistingDirectory(installDir) && settings_.patchKind == kPatchKindChooseFolder) {
            if (std::optional<std::string> chosen = view_.ChooseProgramFolder()) installDir = *chosen;
        }
        if (!IsExistingDirectory(installDir)) {
            state_.success = false;
            view_.ShowMessage(Text(CurrentLanguage(), TextId::InstallDirNotFound));
        } else {
            installDir = WithTrailingBackslash(installDir);
            for (int entry = 1; entry <= kEntryCount; ++entry) {
                if (settings_.fileSet.Contains(static_cast<unsigned>(entry))) UpdateEntry(entry, installDir);
            }
        }
        // The steps after the run run also when no directory was found, with the directory as found.
        if (settings_.runDictionaryStep) {
            const DictionaryStepOutcome dictionaries =
                RunDictionaryStep(view_, services_, settings_, installDir);
            if (dictionaries.changed) changed_ = true;
            if (dictionaries.failed) state_.success = false;
        }
        FixShortcutsAfterRun(services_, settings_, installDir);

        state_.finished = true;
        state_.changed = changed_;
        view_.EnableRunButtons(true);
        view_.ProcessMessages();
        view_.SetMainLabel(Text(CurrentLanguage(), *ClosingText(state_)));
        if (state_.success) view_.FocusCloseButton();
        view_.ProcessMessages();
    }

private:
    Language CurrentLanguage() const { return view_.InterfaceLanguage(); }

    bool IsExistingDirectory(const std::string& path) {
        return !path.empty() && services_.DirectoryExists(path);
    }

    void ShowPathMessage(TextId id, const std::string& path) {
        view_.ShowMessage(FormatText(CurrentLanguage(), id, {view_.SystemText(path)}));
    }

    // One entry: its file in the installation directory first (the one outcome the log reports and
    // the success flag counts), then in Word's start-up folders for the two templates.
    void UpdateEntry(int entry, const std::string& installDir) {
        bool ok = false;
        const std::string name = EntryFileName(entry);
        view_.AppendToMainLabel(
            FormatText(CurrentLanguage(), TextId::FileBeingUpdated, {view_.SystemText(name)}));
        view_.ProcessMessages();

        std::vector<std::string> directories;
        if (IsStartupFolderEntry(entry)) directories = services_.WordStartupFolders();
        directories.insert(directories.begin(), "MAIN=" + installDir);
        for (std::size_t k = 0; k < directories.size(); ++k) {
            const bool startupFolder = k > 0;
            if (startupFolder && DirectoryOf(directories[k]).empty()) {
                // A start-up folder that could not be found out may hold a copy Word loads: it cannot
                // be brought up to date, and that is said, never passed over.
                state_.success = false;
                ShowPathMessage(TextId::FileOpenError, LabelOf(directories[k]) + "\\" + name);
                continue;
            }
            const std::string folder = WithTrailingBackslash(DirectoryOf(directories[k]));
            const std::string path = folder + name;
            // A run that was killed or lost its power left its temporary files here: they go also
            // where this run finds the files current and writes nothing.
            if (tidied_.insert(folder).second) services_.RemoveLeftTemporaries(path);
            if (services_.FileExists(path)) {
                switch (services_.IdentifyRelease(entry, path)) {
                    case ReleaseMatch::Current: ok = true; break;
                    case ReleaseMatch::Older: ok = Replace(entry, path, startupFolder); break;
                    case ReleaseMatch::Unknown: ShowPathMessage(TextId::UnknownFileVersion, path); break;
                    case ReleaseMatch::ReadFailed: ShowPathMessage(TextId::FileOpenError, path); break;
                }
            } else if (EntryCurrentRelease(entry) == 1) {
                ok = Replace(entry, path, startupFolder);  // new in this release: created
            } else if (startupFolder) {
                ok = true;  // a start-up folder without the template is no error
            } else {
                ShowPathMessage(TextId::FileNotFound, path);
            }
            if (!startupFolder) {
                if (!ok) state_.success = false;
                view_.AppendToMainLabel(Text(CurrentLanguage(), ok ? TextId::LogOk : TextId::LogError));
            }
        }
    }

    // Replaces or creates the file. A start-up folder's copy has no line of its own in the log, so a
    // failure there is told in a message and fails the run: it must never end as a success while
    // Word goes on loading the old template.
    bool Replace(int entry, const std::string& path, bool startupFolder) {
        changed_ = true;
        const bool replaced = services_.ReplaceFile(entry, path);
        if (!replaced && startupFolder) {
            state_.success = false;
            ShowPathMessage(TextId::FileOpenError, path);
        }
        return replaced;
    }

    UpdateRunView& view_;
    UpdateRunServices& services_;
    const RunSettings& settings_;
    RunState& state_;
    bool changed_ = false;
    std::set<std::string> tidied_;  // folders cleared of what cut-short runs left in them
};

}  // namespace

std::optional<TextId> ClosingText(const RunState& state) {
    if (!state.finished) return std::nullopt;
    if (!state.success) return TextId::UpdateFailed;
    return state.changed ? TextId::UpdateFinished : TextId::NothingToUpdate;
}

void RunUpdate(UpdateRunView& view, UpdateRunServices& services, const RunSettings& settings,
               RunState& state) {
    Run(view, services, settings, state).Execute();
}

}  // namespace ui
