#include "host/shortcut_fixups.h"

#include "host/shell.h"
#include "host/shortcut_tables.h"
#include "profile/patch_kinds.h"

namespace {

// Kind 6: in the German group, each pair of help editions replaces the old single shortcut.
std::vector<ShortcutChange> PlanHelpShortcuts(std::int32_t appId, const std::string& installDir,
                                              const std::string& programs, const ShortcutHost& host) {
    const std::string name = GroupName(appId, kGerman);
    if (programs.empty() || name.empty()) return {};
    const std::string group = WithTrailingBackslash(programs) + name;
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
        const std::string base = group + "\\" + p.link;
        changes.push_back(
            {{{base + " (Polnisch).lnk", polish, ""}, {base + " (Deutsch).lnk", german, ""}}, base + ".lnk"});
    }
    return changes;
}

// Kind 9: the group is the Polish name, the Polish name less its last two characters, the English
// name, or the English name less two, the first that exists; its language picks the shortcuts.
// `found` tells whether a group was found at all.
std::vector<ShortcutChange> PlanAddedShortcuts(std::int32_t appId, const std::string& installDir,
                                               const std::string& programsFolder, const ShortcutHost& host,
                                               bool& found) {
    found = false;
    if (programsFolder.empty()) return {};
    const std::string programs = WithTrailingBackslash(programsFolder);
    std::string group;
    Language language = kPolish;
    for (Language v : {kPolish, kEnglish}) {
        const std::string name = GroupName(appId, v);
        for (std::string candidate :
             {name, name.size() > 2 ? name.substr(0, name.size() - 2) : std::string()}) {
            // An empty name would make the Programs folder itself the group.
            if (group.empty() && !candidate.empty() && host.directoryExists(programs + candidate)) {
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
        changes.push_back({{{programs + group + "\\" + r.title + ".lnk", dir + r.fileName, r.title}}, ""});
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
            changes = PlanAddedShortcuts(appId, installDir, allUsersPrograms, host, found);
        return changes;
    }
    return {};
}

void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes, const ShortcutWriter& writer) {
    for (const ShortcutChange& change : changes) {
        bool all = true;
        for (const NewShortcut& s : change.create) all = writer.create(s) && writer.fileExists(s.link) && all;
        if (all && !change.replaces.empty() && writer.fileExists(change.replaces))
            writer.remove(change.replaces);
    }
}
