#include "host/shortcut_fixups.h"

#include "host/shell.h"
#include "host/shortcut_tables.h"
#include "profile/patch_kinds.h"

namespace {

std::string SetupName(const ShortcutHost& host, const std::string& name) {
    return host.setupName ? host.setupName(name) : name;
}

// Kind 6: in the German group, each pair of help editions replaces the old single shortcut.
std::vector<ShortcutChange> PlanHelpShortcuts(std::int32_t appId, const std::string& installDir,
                                              const std::string& programs, const ShortcutHost& host) {
    const std::string name = GroupName(appId, kGerman);
    if (programs.empty() || name.empty()) return {};
    const std::string group = WithTrailingBackslash(programs) + SetupName(host, name);
    if (!host.directoryExists(group)) return {};
    const std::string dir = WithTrailingBackslash(installDir);
    const HelpFileNames help = HelpFiles();
    struct Pair {
        const char* polish;
        const char* german;
        const char* link;  // without ".lnk"
    };
    const Pair pairs[] = {
        {help.translatorPolish, help.translatorGerman,
         "Hilfedatei des \xDC"
         "bersetzungsprogramms"},
        {help.dictionaryPolish, help.dictionaryGerman, "Hilfedatei des W\xF6rterbuchs"},
    };
    std::vector<ShortcutChange> changes;
    for (const Pair& p : pairs) {
        const std::string polish = dir + p.polish, german = dir + p.german;
        if (!host.fileExists(polish) || !host.fileExists(german)) continue;
        const std::string base = group + "\\" + SetupName(host, p.link);
        changes.push_back({{{base + " (Polnisch).lnk", polish, ""}, {base + " (Deutsch).lnk", german, ""}},
                           base + ".lnk",
                           ""});
    }
    return changes;
}

// Kind 9: the group is the Polish name, the Polish name less its last two characters, the English
// name, or the English name less two, the first that exists; its language picks the shortcuts.
// `found` tells whether a group was found at all. With `allUsers` (the group was found in the
// all-users folder), a shortcut whose program others than administrators could change goes into a
// group of the same name in `userPrograms` instead, or nowhere when that folder is unknown.
std::vector<ShortcutChange> PlanAddedShortcuts(std::int32_t appId, const std::string& installDir,
                                               const std::string& programsFolder, const ShortcutHost& host,
                                               bool& found, bool allUsers = false,
                                               const std::string& userPrograms = {}) {
    found = false;
    if (programsFolder.empty()) return {};
    const std::string programs = WithTrailingBackslash(programsFolder);
    std::string group;
    Language language = kPolish;
    for (Language v : {kPolish, kEnglish}) {
        const std::string name = GroupName(appId, v);
        // The setup's name less two of its bytes, as the setup shortened it.
        for (std::string candidate :
             {name, name.size() > 2 ? name.substr(0, name.size() - 2) : std::string()}) {
            // An empty name would make the Programs folder itself the group.
            if (candidate.empty()) continue;
            candidate = SetupName(host, candidate);
            if (group.empty() && host.directoryExists(programs + candidate)) {
                group = candidate;
                language = v;
            }
        }
    }
    if (group.empty()) return {};
    found = true;
    const std::string dir = WithTrailingBackslash(installDir);
    std::vector<ShortcutChange> changes;
    for (const ShortcutRecord& r : ShortcutTable()) {
        if (!r.appIds.Contains(appId) || !IsAddedShortcut(r.fileName) || !host.fileExists(dir + r.fileName) ||
            ((r.languages >> language) & 1u) == 0 || (r.flags & kStartMenuShortcut) == 0)
            continue;
        const std::string title = SetupName(host, r.title);
        const std::string target = dir + r.fileName;
        std::string folder = programs + group;
        ShortcutChange change;
        if (allUsers && !(host.onlyAdministratorsCanChange && host.onlyAdministratorsCanChange(target))) {
            if (userPrograms.empty()) continue;
            folder = WithTrailingBackslash(userPrograms) + group;
            change.folder = folder;
        }
        change.create = {{folder + "\\" + title + ".lnk", target, title}};
        changes.push_back(change);
    }
    return changes;
}

}  // namespace

std::vector<ShortcutChange> PlanShortcutFixups(std::int32_t patchKind, std::int32_t appId,
                                               const std::string& installDir, const std::string& userPrograms,
                                               const std::string& allUsersPrograms,
                                               const ShortcutHost& host) {
    if (installDir.empty()) return {};
    if (patchKind == kPatchKindHelpShortcuts) return PlanHelpShortcuts(appId, installDir, userPrograms, host);
    if (patchKind == kPatchKindAddedShortcuts) {
        bool found = false;
        std::vector<ShortcutChange> changes =
            PlanAddedShortcuts(appId, installDir, userPrograms, host, found);
        // The product may have been set up for all users: look there only when the user has no group.
        if (!found && !allUsersPrograms.empty() &&
            WithTrailingBackslash(allUsersPrograms) != WithTrailingBackslash(userPrograms))
            changes =
                PlanAddedShortcuts(appId, installDir, allUsersPrograms, host, found, true, userPrograms);
        return changes;
    }
    return {};
}

void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes, const ShortcutWriter& writer) {
    for (const ShortcutChange& change : changes) {
        if (!change.folder.empty() && writer.directoryExists && !writer.directoryExists(change.folder) &&
            writer.createFolder)
            writer.createFolder(change.folder);
        bool all = true;
        for (const NewShortcut& s : change.create) all = writer.create(s) && writer.fileExists(s.link) && all;
        if (all && !change.replaces.empty() && writer.fileExists(change.replaces))
            writer.remove(change.replaces);
    }
}
