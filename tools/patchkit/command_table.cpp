/*
 * Lists every patchkit command once: its name, its usage text with a summary, the function that
 * runs it, and longer help text for release and entry-facts. ParseArguments and UsageError find a
 * command's row by name through FindCommand. A new command therefore needs both a row here and its
 * function declared in commands.h.
 */
#include "tools/patchkit/commands.h"

namespace patchkit {

const std::vector<Command>& Commands() {
    // Built once, on the first call; C++ runs this initialisation once even when threads call at
    // the same time. In each text the usage runs to column 30, where the summary starts, and
    // further lines are indented to that same column.
    static const std::vector<Command> commands = {
        {"crc", "crc FILE...                 size and CRC-32 of each file", Crc},
        {"identify",
         "identify [--data DIR] ENTRY FILE\n"
         "                              which release of catalogue entry ENTRY the file is",
         Identify},
        {"pack", "pack FILE NAME1 [NAME2]     pieces of FILE (split at 2 MiB), one per name", Pack},
        {"unpack",
         "unpack [--entry N [--data DIR]] PIECE [PIECE2] -o OUT\n"
         "                              the file that the pieces hold; with --entry, checked to be that\n"
         "                              entry's current release (size and CRC-32 or samples)",
         Unpack},
        {"pack-entry",
         "pack-entry [--data DIR] ENTRY ARCHIVE OUT\n"
         "                              pieces of ENTRY's current release, named as the catalogue says",
         PackEntry},
        {"entry-pieces",
         "entry-pieces [--data DIR] ENTRY\n"
         "                              ENTRY's current release file and piece names",
         EntryPieces},
        {"entry-facts",
         "entry-facts [--data DIR] ENTRY\n"
         "                              what the build needs of ENTRY, one \"KEY VALUE\" line each",
         EntryFacts, kEntryFactsDetails},
        {"family", "family DESC -o DIR          generate every release of a family description", Family},
        {"scan",
         "scan DESC ARCHIVE -o OUT    derive the catalogue source from every release file of an archive",
         Scan},
        {"texts", "texts SOURCE OUTPUT         the text table's data file (and text_ids.h beside it)", Texts},
        {"dictgen",
         "dictgen OLD NEW [--seed S] [--lines N | --size BYTES] [--groups G]\n"
         "                              the sample dictionary's old and new release",
         DictGen},
        {"dictdiff", "dictdiff OLD NEW -o SCRIPT   minimal DOD/USUN script that turns OLD into NEW",
         DictDiff},
        {"dictapply", "dictapply OLD SCRIPT OUT    applies a DOD/USUN script with the installer's code",
         DictApply},
        {"dictrecord",
         "dictrecord OLD NEW --name NAME --resource RES --products IDS -o FILE\n"
         "                              the dictionary patch record of two releases",
         DictRecord},
        {"release",
         "release add|replace|remove [--data DIR] [--archive DIR] [--name NAME] ENTRY [FILE]\n"
         "                              one release of an entry into or out of the data folder",
         Release, kReleaseDetails},
        {"inspect", "inspect [--data DIR] EXE    recipe, pieces, releases of an installer", Inspect},
        {"text-ids",
         "text-ids [--data DIR] [NAME...]\n"
         "                              every text id as NAME NUMBER (DIR/text_ids.h), or the numbers of\n"
         "                              the NAMEs given, one per line",
         TextIds},
        {"archive-path",
         "archive-path [--data DIR] ARCHIVE ENTRY RELEASE\n"
         "                              where the release archive ARCHIVE keeps that release of ENTRY:\n"
         "                              ARCHIVE/EE/RR/FILE, two digits each, FILE named by the catalogue",
         ArchivePathCommand},
    };
    // A reference to the function-local static stays valid for the whole program, so callers may
    // keep pointers to its rows.
    return commands;
}

}  // namespace patchkit
