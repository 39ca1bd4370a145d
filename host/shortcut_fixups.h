#pragma once
// What the shortcut fix-ups after the run do, decided apart from the shell so that it can be
// tested anywhere: a plan of shortcut changes from the patch kind, the product, the installation
// directory and what exists on disk, and the order in which a plan is carried out.
//
// kPatchKindHelpShortcuts replaces the German program group's help-file shortcuts by one per help
// edition; kPatchKindAddedShortcuts adds the Start-menu shortcuts of the programs the patch brings;
// other kinds do nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NewShortcut {
    std::string link;  // the .lnk file
    std::string target;
    std::string description;
};

// Shortcuts to create and, when `replaces` is not empty, the old shortcut that they replace. The
// old one is deleted only after every new one of the change exists, so a failure never leaves the
// group with neither. `folder`, when not empty, is made first if it does not exist.
struct ShortcutChange {
    std::vector<NewShortcut> create;
    std::string replaces;
    std::string folder;
};

struct ShortcutHost {
    std::function<bool(const std::string&)> directoryExists;
    std::function<bool(const std::string&)> fileExists;
    // A name of data/shortcuts.inc (a program group, a link title, a help link), which the product's
    // setup gave its folders and links through the 8-bit calls, as the file system spells it: the
    // bytes read in the system's code page, whatever the table's own. Unset: the bytes as they are.
    std::function<std::string(const std::string&)> setupName;
    // Whether nobody but an administrator could change the program `target` (shortcut_trust.h).
    // Unset: nobody is trusted so.
    std::function<bool(const std::string&)> onlyAdministratorsCanChange;
};

// `userPrograms` and `allUsersPrograms` are the Start-menu Programs folders (with or without a
// trailing backslash; empty when unknown). Kind 9 looks for the group in the user's folder first
// and then in the all-users one. A shortcut found a place in the all-users group starts its program
// for everyone, while its target comes from the user's own registry value: it goes there only when
// only administrators could change that program, otherwise into a group of the same name in the
// user's folder (made when missing). An empty installation directory plans nothing.
std::vector<ShortcutChange> PlanShortcutFixups(std::int32_t patchKind, std::int32_t appId,
                                               const std::string& installDir, const std::string& userPrograms,
                                               const std::string& allUsersPrograms, const ShortcutHost& host);

struct ShortcutWriter {
    std::function<bool(const NewShortcut&)> create;  // true when the link was written
    std::function<bool(const std::string&)> fileExists;
    std::function<bool(const std::string&)> remove;  // a link itself, never what it leads to
    std::function<bool(const std::string&)> directoryExists;
    std::function<bool(const std::string&)> createFolder;
};

// Carries out a plan: a change's folder is made when missing, every shortcut is created (failures
// are ignored, as the step shows nothing); an old shortcut is deleted only when all its replacements
// were written and exist.
void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes, const ShortcutWriter& writer);
